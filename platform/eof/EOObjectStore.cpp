#include "platform/eof/EOObjectStore.h"

EOObjectStore::EOObjectStore() = default;

EOObjectStore::~EOObjectStore() = default;
