#pragma once

#include "app/script_converter.h"

#include <cstddef>

namespace penlark {

struct App;
class FormBuilder;
class GbText;

// The row "简繁转换" of the page "排版": a direction and its button.
void addScriptRow(FormBuilder& form, const char* tabControl, int page, int top);

// Simplified ↔ Traditional on the selection when there is one, otherwise the whole text, as one
// edit Ctrl+Z takes back; the status bar tells how many characters changed.
void convertScript(App& app, ScriptConversion conversion);

// Characters that differ between two texts, position by position; where the lengths differ,
// the longer one's extra characters count too.
std::size_t changedCharacters(const GbText& before, const GbText& after);

// The row's button and the remembered direction.
void wireScriptConversion(App& app);

} // namespace penlark
