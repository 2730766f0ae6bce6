#pragma once
// What the tests of the find and replace windows share.
#include "aids/find_window.h"
#include "aids/replace_window.h"

#include "test_app.h"

#include <gtest/gtest.h>

#include <utility>

namespace penlark::test {

inline constexpr const char* kEditor = "编辑框1";

inline std::pair<int, int> selection(TestApp& t) { return {t.view().selStart(kEditor), t.view().selLength(kEditor)}; }

// A started program whose editor holds a text, with the find window opened by Ctrl+F.
struct FindTest : ::testing::Test {
    TestApp t;

    FindTest()
    {
        t.start();
        t.view().setEnabled(kEditor, true);
        t.ui.messages.clear();
    }
    View& w() { return *t.app->findWindow; }
    void open() { t.view().userKey(kEditor, keys::F, keys::Ctrl); }
    void editor(const GbText& text, int start = 0, int length = 0)
    {
        t.view().setText(kEditor, text);
        t.view().userSelect(kEditor, start, length);
    }
    void search(const GbText& term)
    {
        if (w().text("编辑框1") != term) w().userEditText("编辑框1", term);
        w().userClick("按钮1");
    }
    std::pair<int, int> selection() { return test::selection(t); }
};

} // namespace penlark::test
