#pragma once

#include "view/view.h"

#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace penlark {

// Those who want to hear of one kind of moment, called in the order they were added.
template <typename... Args>
class Listeners {
public:
    using Listener = std::function<void(Args...)>;

    void add(Listener listener) { listeners_.push_back(std::move(listener)); }
    void notify(Args... args) const
    {
        for (const Listener& listener : listeners_) listener(args...);
    }

private:
    std::vector<Listener> listeners_;
};

// The moments of a writing session that subsystems beside the form follow. The form's
// handlers raise them after their own steps and know nothing of who listens; the wiring
// attaches the listeners, each subsystem in its own folder.
struct AppEvents {
    // The editor's text changed (by the writer or the program), after the live count, the
    // keystroke backup and the volume markers.
    Listeners<> textChanged;
    // Idle to writing: the title is locked and the editor open (a loaded document's text
    // comes after).
    Listeners<> sessionStarted;
    // A document was read into the editor as a new session.
    Listeners<const std::filesystem::path&> documentOpened;
    // The session's text is about to be written to `path`: whatever the file holds is still
    // there, so a listener can keep the version being replaced.
    Listeners<const std::filesystem::path&> saving;
    // `bytes` were written to `path` whole.
    Listeners<const std::filesystem::path&, std::string_view> saved;
    // The program renamed or moved a document from the first path to the second.
    Listeners<const std::filesystem::path&, const std::filesystem::path&> moved;
    // Writing to idle, saved or abandoned: the closing notice is in the editor, the title
    // and the document path are cleared.
    Listeners<> sessionEnded;
    // The main window is on the screen: questions of the start (a text to recover) come now,
    // over it.
    Listeners<> windowShown;
    // The window is closing with a session open, before the writer is asked to save it.
    Listeners<> closing;
    // A key pressed in the editor that the form's own keys leave alone; a listener that acts
    // on it marks it handled, which keeps it from the editor.
    Listeners<Event&> editorKey;
    // A key pressed in the main window that none of its controls took (the editor's keys
    // come through editorKey while it has the focus); the same rule for `handled`.
    Listeners<Event&> windowKey;
};

} // namespace penlark
