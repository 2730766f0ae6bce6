// The editing operation behind "替换(&R)": how a replaced selection reaches the platform.
#include "search_window_fixture.h"

namespace penlark::test {
namespace {

struct EditRecorder : ViewObserver {
    struct Edit {
        int start;
        int length;
        GbText inserted;
        bool joinPrevious;
        GbText textBefore;
    };
    bool performs = true;
    std::vector<Edit> edits;
    int textWrites = 0;

    void propertyChanged(const Control& control, Property property) override
    {
        textWrites += control.name == kEditor && property == Property::Text;
    }
    bool editRequested(const Control& control, int start, int length, const GbText& inserted,
                       bool joinPrevious) override
    {
        edits.push_back({start, length, inserted, joinPrevious, control.text});
        return performs;
    }
};

TEST(ReplaceSelectedText, reachesThePlatformAsOneUndoableEditInTwoSteps)
{
    for (const bool performs : {true, false}) {
        TestApp t;
        EditRecorder recorder;
        recorder.performs = performs;
        t.view().setText(kEditor, "标题\r\nab中文"_gb);
        t.view().setSelection(kEditor, 8, 2);  // "中"
        t.view().setObserver(&recorder);
        t.view().replaceSelectedText(kEditor, "xyz"_gb);
        t.view().setObserver(nullptr);

        EXPECT_EQ(t.view().text(kEditor), "标题\r\nabxyz文"_gb);
        EXPECT_EQ(selection(t), std::make_pair(11, 0));
        ASSERT_EQ(recorder.edits.size(), 2u);
        // Positions are those of the text as it stands before each step.
        EXPECT_EQ(recorder.edits[0].start, 8);
        EXPECT_EQ(recorder.edits[0].length, 2);
        EXPECT_FALSE(recorder.edits[0].joinPrevious);
        EXPECT_EQ(recorder.edits[0].textBefore, "标题\r\nab中文"_gb);
        EXPECT_EQ(recorder.edits[1].start, 8);
        EXPECT_EQ(recorder.edits[1].length, 0);
        EXPECT_EQ(recorder.edits[1].inserted, "xyz"_gb);
        EXPECT_TRUE(recorder.edits[1].joinPrevious);
        EXPECT_EQ(recorder.edits[1].textBefore, "标题\r\nab文"_gb);
        // An observer that does not perform edits hears of the text as it would of a write.
        EXPECT_EQ(recorder.textWrites, performs ? 0 : 2);
    }
}

} // namespace
} // namespace penlark::test
