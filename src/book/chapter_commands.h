#pragma once

#include <cstddef>

namespace penlark {

struct App;
struct Event;

// Ctrl+S: saves the session's text to its document in place (a new text asks for a place
// once, in the book's folder on the title) and goes on writing: text, caret, selection, undo
// and the session stay. The write is the save's own (whole or not at all, in the document's
// own encoding and line breaks). Returns whether the text is on disk.
bool saveChapterInPlace(App& app);

// Ends the session for another chapter: its text saved in place first when it holds anything
// unsaved. False when the save was refused or failed; the session then stays as it was.
bool leaveChapter(App& app);

// A click or Enter on row `row` of the chapter list: opens that chapter as the open command
// would, the current one saved first.
void openChapterRow(App& app, std::size_t row);

// Ctrl+Shift+N and the list's button: saves the current chapter, then starts a session on
// the next title of the same book.
void startNextChapter(App& app);

// The list's "改名": the chapter on row `row` takes the name the writer gives in the save
// dialog. A name already taken is refused (no file is ever replaced); the chapter's saved
// versions go with it, and an open chapter stays open under its new name.
void renameChapterRow(App& app, std::size_t row);

// The list's "选书": a folder the writer picks becomes the book.
void chooseBookFolder(App& app);

// F8, Ctrl+S and Ctrl+Shift+N, wherever the keyboard is; sets `handled` when taken.
void onBookKey(App& app, Event& event);

void wireBook(App& app);

} // namespace penlark
