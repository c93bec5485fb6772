/*
 * Checks that a text container written to an archive and read back keeps its frame, the fractional
 * width of 30.5 included.
 */
#include "engine/text/QLTextContainer.h"

#include "tests/support/TestSupport.h"

#include "engine/archive/QLArchiver.h"

TEST(QLTextContainerTest, FrameIsWrittenAndReadBack)
{
    Ref<QLTextContainer> container = make<QLTextContainer>(NSMakeRect(1, 2, 30.5f, 40));
    Ref<NSDictionary> archive = QLArchiver::archiver()->dictionaryForObject(container.get());
    auto read = ref_cast<QLTextContainer>(QLArchiver::archiver()->readObjectFromDictionary(*archive));
    ASSERT_TRUE(read);
    EXPECT_EQ(NSMakeRect(1, 2, 30.5f, 40), read->frame());
}
