#pragma once

#include "view/control.h"

namespace penlark {

struct App;

// The export window: the open chapter or the whole book, as EPUB, DOCX or UTF-8 text, with
// the book's title and author kept in the "导出" section of setting.ini.
Form exportWindowForm();
void openExportWindow(App& app);
void closeExportWindow(App& app);
// Ctrl+Shift+E in the editor opens the window.
void wireExport(App& app);
// The "导出…" button: asks where, puts the book together and writes it.
void exportFromWindow(App& app);

} // namespace penlark
