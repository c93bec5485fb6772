// NSProcessInfo: what the running process knows of itself: its environment, name, arguments,
// and names unique across processes and calls (temporary files).
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"

class NSArray;
class NSDictionary;
class NSString;

class QL_EXPORT NSProcessInfo : public NSObject {
    QL_OBJECT(NSProcessInfo, NSObject)
protected:
    NSProcessInfo();
    NSProcessInfo(const NSProcessInfo&) = default;

public:
    ~NSProcessInfo() override;

    // The process's one instance; single-threaded by design.
    static Ref<NSProcessInfo> processInfo();

    // The environment as it is now: variable names to values.
    Ref<NSDictionary> environment() const;
    // The command line, the program first.
    Ref<NSArray> arguments() const;
    // The last path component of the program.
    Ref<NSString> processName() const;
    Ref<NSString> hostName() const;
    int processIdentifier() const;
    // New on every call: host, process, time and a counter, in hexadecimal; usable as a file
    // name (no '/').
    Ref<NSString> globallyUniqueString();

private:
    unsigned long long _uniqueCounter = 0;
};
