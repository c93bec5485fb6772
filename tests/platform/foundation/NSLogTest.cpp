#include "platform/foundation/NSLog.h"

#include "tests/support/TestSupport.h"

#include <string>

using namespace std::string_literals;

// A NUL in logged data once ended the line there, and the reason after it was lost.
TEST(NSLogTest, NulInDataIsShownEscapedAndTheLineGoesOn)
{
    Ref<NSString> name = NSString::stringWithUTF8String("bad\0name"s);
    {
        NSLogCapture capture;
        NSLog("Error reading %@ : %@\n", name, "no such key");
        ASSERT_EQ(1u, capture.lines().size());
        EXPECT_EQ("Error reading bad\\0name : no such key", capture.lines()[0]);
    }
    testing::internal::CaptureStderr();
    NSLog("Error reading %@ : %@\n", name, "no such key");
    EXPECT_EQ("Error reading bad\\0name : no such key\n", testing::internal::GetCapturedStderr());
}
