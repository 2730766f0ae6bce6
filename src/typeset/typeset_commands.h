#pragma once

namespace penlark {

struct App;
class FormBuilder;

// The page "排版" of the settings panel, after the pages before it: one-key typesetting and
// its settings, kept in the section "排版" of setting.ini.
void addTypesetPage(FormBuilder& form, const char* tabControl);

// One-key typesetting (Ctrl+Shift+F and the page's button): the selection when there is one,
// otherwise the whole text, as one edit Ctrl+Z takes back; the status bar tells what changed.
void typesetEditor(App& app);

// Ctrl+Shift+F, Enter's indent when the writer wants it, and the page's controls.
void wireTypesetting(App& app);

} // namespace penlark
