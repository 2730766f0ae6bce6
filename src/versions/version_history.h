#pragma once

#include "versions/text_comparison.h"
#include "versions/version_store.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace penlark {

struct App;

// The platform side of the versions window: what paints a comparison in colour.
class VersionsDisplay {
public:
    virtual ~VersionsDisplay() = default;
    virtual void showComparison(const std::vector<ComparisonPiece>& pieces) = 0;
};

// The history of saved versions as the program uses it: the store, the versions a busy store
// could not take yet, and whether the writer has been told of a failure.
class VersionHistory {
public:
    explicit VersionHistory(VersionStore& store) : store(store) {}

    VersionStore& store;
    VersionsDisplay* display = nullptr;

    // Versions the store refused while another copy held it; tried again at the next save.
    struct Waiting {
        ChapterKey chapter;
        VersionToKeep version;
        LocalSeconds keptAt = 0;
    };
    std::vector<Waiting> waiting;
    bool told = false;  // a failure is told once a run

    // What the versions window shows: its chapter, its rows, the comparison last painted.
    ChapterKey shownChapter;
    std::vector<VersionInfo> shownVersions;
    std::vector<ComparisonPiece> shownComparison;
};

// Before a document is written over: keeps the bytes it holds now as a version of that
// chapter. Never stops the save: a history that cannot be written is told to the writer once
// a run, and a version refused by a busy history waits in memory for the next save.
void keepReplacedVersion(App& app, const std::filesystem::path& document);
// Listens for saves: each keeps the version it replaces.
void wireVersionHistory(App& app);
// A chapter renamed or moved through the program: its history follows it.
void noteChapterMoved(App& app, const std::filesystem::path& from, const std::filesystem::path& to);

// The version's text as opening the document would show it.
GbText versionText(const std::string& bytes);
// Characters by the live count's rule.
std::int64_t liveCharacters(const GbText& text);

} // namespace penlark
