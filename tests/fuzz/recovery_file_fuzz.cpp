// The recovery file is read from disk at every start: whatever it holds, parsing never reads
// outside it, and what it accepts is a record that formats and parses back unchanged.
#include "fuzz_support.h"

#include "recovery/recovery.h"

#include <string>

using namespace penlark;

namespace {

bool same(const RecoveryRecord& a, const RecoveryRecord& b)
{
    return a.title == b.title && a.text == b.text && a.documentPath == b.documentPath && a.encoding == b.encoding &&
           a.lineFeeds == b.lineFeeds && a.openedDocument == b.openedDocument;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (const std::optional<RecoveryRecord> record = parseRecoveryRecord(bytes)) {
        const std::optional<RecoveryRecord> again = parseRecoveryRecord(formatRecoveryRecord(*record));
        FUZZ_CHECK(again.has_value() && same(*again, *record));
    }

    // Any record the program could keep comes back whole.
    FuzzedDataProvider input(data, size);
    RecoveryRecord made;
    made.title = GbText::fromBytes(input.ConsumeRandomLengthString(40));
    made.documentPath = input.ConsumeRandomLengthString(60);
    made.encoding = static_cast<DocumentEncoding>(
        input.ConsumeIntegralInRange<int>(0, static_cast<int>(DocumentEncoding::Unrecognised)));
    made.lineFeeds = input.ConsumeBool();
    made.openedDocument = input.ConsumeBool();
    made.text = GbText::fromBytes(input.ConsumeRemainingBytesAsString());
    const std::optional<RecoveryRecord> back = parseRecoveryRecord(formatRecoveryRecord(made));
    FUZZ_CHECK(back.has_value() && same(*back, made));
    return 0;
}
