// The settings reader against hostile hand-edited files: after any sequence of writes over
// any starting file, every key written reads back its last value, and a key never written
// keeps reading what it read at the start.
#include "fuzz_support.h"

#include "app/settings_store.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace penlark;

namespace {

const std::filesystem::path& folder() { return fuzzScratchFolder("settings-fuzz"); }

// The names the program uses, and a few that look like them.
const std::vector<std::pair<GbText, GbText>>& names()
{
    static const std::vector<std::pair<GbText, GbText>> all = {
        {"软件设置"_gb, "高度"_gb},       {"软件设置"_gb, "宽度"_gb},     {"软件设置"_gb, "状态栏"_gb},
        {"软件设置"_gb, "自动保存"_gb},   {"软件设置"_gb, "1000字"_gb},   {"软件设置"_gb, "1000"_gb},
        {"软件设置"_gb, "最后一次登录"_gb}, {"软件设置"_gb, "最后一登录"_gb}, {"文本设置"_gb, "文本颜色"_gb},
        {"文本设置"_gb, "背景颜色"_gb},   {"日记"_gb, "最后一次日记"_gb}, {"运行情况"_gb, "运行"_gb},
        {"pin"_gb, "pin"_gb},             {"x"_gb, "a b"_gb},
    };
    return all;
}

// A value as the program writes one: a single line without blanks around it.
std::string valueFrom(FuzzedDataProvider& input)
{
    std::string value = input.ConsumeRandomLengthString(24);
    for (char& c : value) {
        if (c == '\r' || c == '\n') c = '_';
    }
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::filesystem::path file = folder() / "setting.ini";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        const std::string start = input.ConsumeRandomLengthString(2048);
        out.write(start.data(), static_cast<std::streamsize>(start.size()));
    }
    // A store of its own per input: nothing parsed for an earlier file can be reused.
    SettingsStore store(folder());
    const auto where = SettingsLocation::ProgramDirectory;

    std::vector<GbText> expected;
    for (const auto& [section, key] : names()) expected.push_back(store.readValue(where, section, key));

    while (input.remaining_bytes() > 0) {
        const std::size_t which = input.ConsumeIntegralInRange<std::size_t>(0, names().size() - 1);
        GbText value = GbText::fromBytes(valueFrom(input));
        store.writeValue(where, names()[which].first, names()[which].second, value);
        expected[which] = std::move(value);
        for (std::size_t i = 0; i < names().size(); ++i) {
            FUZZ_CHECK(store.readValue(where, names()[i].first, names()[i].second) == expected[i]);
        }
    }
    return 0;
}
