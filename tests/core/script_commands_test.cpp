/*
 * Tests the simplified/traditional conversion command against a fake converter that rewrites two
 * fixed words and records each request. ScriptApp rebuilds the program with the fake in its ports,
 * then starts a writing session by naming a chapter, so the command has a converter and text to
 * act on. The tests check that the whole text or only the selection becomes one edit, and that the
 * chosen direction is saved as a setting. They also check the status line and its
 * changed-character count, the message on converter failure or a missing session or converter, and
 * changedCharacters directly.
 */
#include "typeset/script_commands.h"

#include "test_app.h"

#include <gtest/gtest.h>

#include <vector>

namespace penlark::test {
namespace {

constexpr const char* kEditor = "编辑框1";

GbText gb(const char* utf8) { return GbText::fromUtf8(utf8); }

// Turns 汉 into 漢 and 头发 into 頭髮, and remembers what it was asked; or fails when told to.
class FakeScripts : public ScriptConverter {
public:
    // Each request's direction and UTF-8 input are recorded, so tests can check which direction
    // was used and which text was sent.
    std::vector<std::pair<ScriptConversion, std::string>> asked;
    bool fail = false;

    ScriptResult convert(ScriptConversion conversion, std::string_view utf8) override
    {
        asked.emplace_back(conversion, std::string(utf8));
        // A failure returns no text together with a message; the test later looks for that message
        // inside the message box.
        if (fail) return {std::nullopt, "配置坏了"};
        std::string text(utf8);
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"汉", "漢"}, {"头发", "頭髮"}}) {
            // Searching resumes after the inserted text, so a replacement is never scanned again.
            for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
                text.replace(at, from.size(), to);
            }
        }
        return {text, {}};
    }
};

struct ScriptApp : TestApp {
    FakeScripts scripts;
    ScriptApp()
    {
        // A copy of the default ports with only the converter swapped in; the constructor then
        // reassembles the program from it before starting.
        Ports withScripts = ports();
        withScripts.scripts = &scripts;
        app = assembleProgram(withScripts);
        start();
        view().setText("章节名称", "第一章"_gb);
        view().userClick("开始书写按钮");
        // Messages from the start-up are cleared, so each test counts only its own.
        ui.messages.clear();
    }
    GbText status() { return view().statusPart("状态条1", 2).text; }
};

TEST(ScriptCommands, wholeTextAsOneEditWithTheChosenDirectionRemembered)
{
    ScriptApp t;
    t.view().userEditText(kEditor, gb("第一章\r\n汉字和头发，汉语"));
    int changes = 0;
    t.view().on(kEditor, EventKind::TextChanged, [&](Event&) { ++changes; });
    // Index 2 of the direction list is S2TW, as the recorded request and the saved setting "s2tw"
    // below confirm.
    t.view().userSelectIndex("简繁方向", 2);
    t.view().userClick("简繁转换按钮");

    ASSERT_EQ(t.scripts.asked.size(), 1u);
    EXPECT_EQ(t.scripts.asked[0].first, ScriptConversion::S2TW);
    EXPECT_EQ(t.view().text(kEditor), gb("第一章\r\n漢字和頭髮，漢语"));
    EXPECT_EQ(changes, 1);
    // Four characters changed: 汉, 头, 发 and the second 汉.
    EXPECT_EQ(t.status(), gb("简繁转换（简体 → 台湾正体）：转换了 4 字（Ctrl+Z 撤销）"));
    EXPECT_EQ(t.setting("排版", "简繁方向"), "s2tw"_gb);
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST(ScriptCommands, selectionAloneIsConvertedAndStaysSelected)
{
    ScriptApp t;
    const GbText text = gb("第一章\r\n汉字，汉字，汉字");
    t.view().userEditText(kEditor, text);
    // Offset of the second 汉字: where the first "汉字，汉字" begins, plus the byte length of "汉字，".
    const int start = static_cast<int>(text.find(gb("汉字，汉字")) + gb("汉字，").size());
    t.view().userSelect(kEditor, start, static_cast<int>(gb("汉字").size()));
    convertScript(*t.app, ScriptConversion::S2T);
    EXPECT_EQ(t.scripts.asked.at(0).second, "汉字");
    EXPECT_EQ(t.view().text(kEditor), gb("第一章\r\n汉字，漢字，汉字"));
    EXPECT_EQ(t.view().selStart(kEditor), start);
    // The converted span stays selected from the same start, over the byte length of the new text.
    EXPECT_EQ(t.view().selLength(kEditor), static_cast<int>(gb("漢字").size()));
}

TEST(ScriptCommands, nothingToConvert_andFailures_leaveTheTextAndSaySo)
{
    ScriptApp t;
    t.view().userEditText(kEditor, gb("第一章\r\n没有"));
    convertScript(*t.app, ScriptConversion::T2S);
    EXPECT_EQ(t.view().text(kEditor), gb("第一章\r\n没有"));
    // The converter returned the text unchanged, so no edit is made and the status says so.
    EXPECT_EQ(t.status(), gb("简繁转换（繁体 → 简体）：没有需要转换的字"));

    t.scripts.fail = true;
    t.view().userEditText(kEditor, gb("第一章\r\n汉"));
    convertScript(*t.app, ScriptConversion::S2T);
    EXPECT_EQ(t.view().text(kEditor), gb("第一章\r\n汉"));
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_NE(t.ui.messages[0].text.find(gb("配置坏了")), GbText::npos);
}

TEST(ScriptCommands, withoutAConverterOrASession_theWriterIsTold)
{
    TestApp idle;
    idle.start();
    const GbText welcome = idle.view().text(kEditor);
    idle.view().userClick("简繁转换按钮");
    EXPECT_EQ(idle.ui.messages.size(), 1u);
    EXPECT_EQ(idle.view().text(kEditor), welcome);

    TestApp none;  // assembled with no converter
    none.start();
    none.view().setText("章节名称", "第一章"_gb);
    none.view().userClick("开始书写按钮");
    none.ui.messages.clear();
    none.view().userClick("简繁转换按钮");
    ASSERT_EQ(none.ui.messages.size(), 1u);
    EXPECT_EQ(none.view().text(kEditor), gb("第一章\r\n"));
}

// Characters are compared position by position and any extra length counts in full: "ab" against
// "abcd" gives 2, and "" against "汉" gives 1 although 汉 takes two bytes, so the count is of
// characters.
TEST(ScriptCommands, changedCharacters_countsByPositionAndTheRest)
{
    EXPECT_EQ(changedCharacters(gb("汉字ab"), gb("漢字ab")), 1u);
    EXPECT_EQ(changedCharacters(gb("abc"), gb("abc")), 0u);
    EXPECT_EQ(changedCharacters(gb("ab"), gb("abcd")), 2u);
    EXPECT_EQ(changedCharacters(gb(""), gb("汉")), 1u);
}

} // namespace
} // namespace penlark::test
