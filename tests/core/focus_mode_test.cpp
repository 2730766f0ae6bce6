#include "focus/focus_mode.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <vector>

namespace penlark::test {
namespace {

// Focus mode as the program asks for it: on with which column and spacing, and off.
class RecordedFocus : public FocusDisplay {
public:
    bool inFocusMode() const override { return on; }
    void enterFocusMode(int columnCharacters, int lineSpacingPercent) override
    {
        on = true;
        entered.push_back({columnCharacters, lineSpacingPercent});
    }
    void leaveFocusMode() override { on = false; }
    void quietNotice(const GbText&) override {}

    bool on = false;
    std::vector<FocusLayout> entered;
};

// Without any record of days, F11 works from the main window before a session and from the
// editor during one, with the column and spacing the settings hold at that moment.
TEST(FocusMode, worksWithoutARecord_fromTheWindowAndTheEditor_withTheSettingsOfTheMoment)
{
    TestApp t;
    ASSERT_EQ(t.app->record, nullptr);
    RecordedFocus focus;
    t.app->focusDisplay = &focus;
    MainView& view = t.app->view;

    const auto windowKey = [&view](int key) {
        Event event;
        event.kind = EventKind::KeyPressed;
        event.control = "MainWindow";
        event.key = key;
        view.raise(event);
        return event.handled;
    };
    EXPECT_TRUE(windowKey(keys::F11));
    ASSERT_TRUE(focus.on);
    EXPECT_EQ(focus.entered.back().columnCharacters, 40);
    EXPECT_EQ(focus.entered.back().lineSpacingPercent, 160);
    EXPECT_TRUE(windowKey(keys::Escape));
    EXPECT_FALSE(focus.on);
    EXPECT_FALSE(windowKey(keys::Escape)) << "an Escape with nothing to leave is not taken";

    t.writeSetting("写作记录", "专注栏宽", "9999");
    t.writeSetting("写作记录", "专注行距", "250");
    view.userEditText("章节名称", GbText::fromUtf8("第一章"));
    view.userClick("开始书写按钮");
    EXPECT_TRUE(view.userKey("编辑框1", keys::F11, 0));
    ASSERT_TRUE(focus.on);
    EXPECT_EQ(focus.entered.back().columnCharacters, 200) << "clamped";
    EXPECT_EQ(focus.entered.back().lineSpacingPercent, 250);
    EXPECT_TRUE(view.userKey("编辑框1", keys::F11, 0));
    EXPECT_FALSE(focus.on);
}

} // namespace
} // namespace penlark::test
