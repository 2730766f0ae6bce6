#pragma once

#include <cstddef>

namespace penlark {

struct App;
struct Event;
class FormBuilder;

// The record's place in the settings panel: the first page after the form's own.
constexpr int kRecordPage = 7;

// Adds the page "写作记录" (its tab and controls) and the record's one-second timer to the
// main window's form, and today's progress to the toolbar row, right of the settings picture.
void addRecordPage(FormBuilder& form, const char* tabControl);

// Today's characters against the goal, in the toolbar row where the window has room for it;
// hidden with no goal and nothing written today. Run every second and after each layout.
void showGoalProgress(App& app);

// The editor's text changed; `textBytes` is its length. O(1), on every keystroke.
void noteEditorLength(App& app, std::size_t textBytes);
// A document was written: its title (the title box) and size count for today.
void noteDocumentSaved(App& app, std::size_t bytes);

// Every second: time written, the day's change, the flush, the goal.
void tickWritingRecord(App& app);
// F9: the record page, or closes it when it is what shows.
void toggleRecordPage(App& app);
// Puts the record's numbers on its page and has the charts repainted.
void refreshRecordPage(App& app);
// F9 when it reaches the main window from wherever its focus is.
void onMainWindowKey(App& app, Event& event);
// The page's "设定" button: the daily goal, and focus mode's column and spacing.
void applyRecordSettings(App& app);
// The page's export button: one row a day into a CSV file the user names.
void exportRecordCsv(App& app);

void wireWritingRecord(App& app);

} // namespace penlark
