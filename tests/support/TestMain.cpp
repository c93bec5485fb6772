// main() of every test program: registers the classes by name, as a host program does at
// start-up, then runs the suites.
#include "tests/support/TestSupport.h"

#include "engine/EngineClasses.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ql::registerEngineClasses();
    installTemporaryDirectoryRemover();
    return RUN_ALL_TESTS();
}
