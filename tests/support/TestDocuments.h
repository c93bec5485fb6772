// Documents, pages and containers built in code for tests of filling and output.
#pragma once

#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLShape.h"

#include <initializer_list>

Ref<QLDocumentInfo> documentWithPages(std::initializer_list<Ref<QLShape>> pages);
// A shape with the given bounds holding the children in order.
Ref<QLShape> containerWithChildren(NSRect frame, std::initializer_list<Ref<QLShape>> children);
// A US Letter page (612 x 792) holding the children in order.
Ref<QLShape> pageWithChildren(std::initializer_list<Ref<QLShape>> children);
