/*
 * Keeps several small files of a game system. The item index is edited in place: its file is
 * unsealed, one 16-bit entry is added or zeroed, and the data is sealed again. The first news
 * entry and bounties go through the WorldRecordsLink service, and the watch file is written whole.
 * Sketches pass through one template for both reading and writing, so the two directions share a
 * single layout.
 */
#include "client/data/small_record_files.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/info_files.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_state.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"

namespace vx {
namespace {

// The reader overwrites `n` with the stored count, while the writer stores the vector's size, so
// the count comes first in both directions.
template <class Io> void TransferSketchFile(Io& io, std::vector<DefaultSketchRecord>& sketches) {
    auto n = static_cast<std::int16_t>(sketches.size());
    io.Integer(n);
    if constexpr (std::is_same_v<Io, RecordReader>) {
        // A count below 1 still gives one default record, the same state LoadDefaultSketches sets
        // up before it reads.
        if (n < 1) {
            sketches.assign(1, DefaultSketchRecord{});
            return;
        }
        // The count is held against the bytes left before memory is set aside for it: 45 bytes
        // left allow at most 45 / 10 = 4 sketches.
        io.CheckCount(n, static_cast<std::int64_t>(io.remaining() / 10), "sketch count");
        sketches.assign(static_cast<std::size_t>(n), DefaultSketchRecord{});
    }
    for (std::int16_t i = 0; i < n; ++i) {
        if constexpr (std::is_same_v<Io, RecordReader>) io.SetRecord("sketch " + std::to_string(i));
        Transfer(io, sketches.at(static_cast<std::size_t>(i)));
    }
}

} // namespace

int qvWriteItemIndex(std::int16_t itemNumber, int add) {
    if (Flags().Connected) return kDone;
    return RunReported(StandardErrorText("modMainShared", "qvWriteItemIndex"), kInvalid, [&] {
        DataFile file(sysGetFileName(kItemIndexFile));
        std::vector<std::uint8_t> data;
        if (vb::Lof(file.number()) > 0) {
            if (!file.Unseal()) {
                ReportError("Decryption error in qvWriteItemIndex!");
                return kUnsealFailed;
            }
            data = file.Data();
        } else if (add == 0) {
            // Removing from an empty index: nothing to do, but a missing index is left as
            // the empty file this file's readers take for "no entries".
            if (!vb::IsOnDisk(file.number())) vb::WriteFileAtomically(file.number(), {});
            return kDone;
        }
        if (add == 0) {
            // Entries are byte pairs, low byte first: 2 and 1 read as 2 + 256 = 258. Only the
            // first match is zeroed, so the other entries keep their positions and the file its
            // length. A number that is not found changes nothing, yet the file is sealed again and
            // the result is kDone.
            for (std::size_t at = 0; at + 1 < data.size(); at += 2) {
                const auto entry = static_cast<std::int16_t>(data[at] | (data[at + 1] << 8));
                if (entry == itemNumber) {
                    data[at] = data[at + 1] = 0;
                    break;
                }
            }
        } else {
            // An added number goes at the end, without a search for an equal entry or for a pair
            // zeroed by an earlier removal.
            data.push_back(static_cast<std::uint8_t>(itemNumber & 0xFF));
            data.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(itemNumber) >> 8) & 0xFF));
        }
        file.SetData(data);
        if (!file.Seal()) {
            ReportError("Encryption error in qvWriteItemIndex!");
            return kSealFailed;
        }
        file.Close();
        return kDone;
    });
}

void qvCreateNewsFile() {
    RunAndCatch(
        [](const std::string& description) {
            qvMessageBox("Error '" + description + "' occurred in MAINMOD:qvCreateNewsFile!", 0, "");
        },
        [] { Service<WorldRecordsLink>().WriteNewsEntry(qvReadInfoFile(kInfoStoryFile, 0)); });
}

// The table is reset before any template is read. A template whose read gives a nonzero result is
// skipped, and the bounty file is written after each bounty added, so the first is stored before
// the second is tried.
void CreateBountyFile() {
    RunAndCatch(
        [](const std::string& description) {
            qvMessageBox("Error '" + description + "' occurred creating the bounty file!", 48, "Error!");
        },
        [] {
            Service<WorldRecordsLink>().ResetBountyTable();
            // One template record for both reads: a number beyond the file's templates
            // leaves it as it was, so a single template gives two bounties.
            BountyTemplate templ;
            for (int number = 0; number < 2; ++number) {
                if (Service<WorldRecordsLink>().ReadBountyTemplate(number, templ) != 0) continue;
                Service<WorldRecordsLink>().AddBountyFromTemplate(templ);
                Service<WorldRecordsLink>().WriteBountyFile();
            }
        });
}

// The content is a single zero Long. SystemOwnerValue must already be set, because
// sysLoadSystemDataFile later unseals this file with the owner value.
int qvCreateMPWatcherFile() {
    return RunReported(StandardErrorText("modMainModule", "qvCreateMPWatcherFile"), kInvalid, [] {
        RecordWriter writer;
        writer.Long(0);
        return WriteSecuredFile(sysGetFileName(kMultiConfigFile), writer.bytes(),
                                SealKey{.owner = System().SystemOwnerValue});
    });
}

int LoadDefaultSketches() {
    auto& tables = Tables();
    // Done before the file is looked for, so a missing or unreadable file leaves one default
    // sketch rather than the previous table.
    tables.DefaultSketchTable.assign(1, DefaultSketchRecord{});
    return RunReported(StandardErrorText("frmLanguages", "LoadDefaultSketches"), kInvalid, [&] {
        const auto path = sysGetFileName(kSketchDataFile);
        if (!vb::FileExists(path)) return kDone;
        return ReadSecuredFile(path, [&](std::span<const std::uint8_t> data) {
            auto reader = DataReader(data, kSketchDataFile);
            // Decoded into a local list first, so an error partway through never leaves half a
            // table behind.
            std::vector<DefaultSketchRecord> sketches;
            TransferSketchFile(reader, sketches);
            tables.DefaultSketchTable = std::move(sketches);
        });
    });
}

// Taken by value because the shared template needs a list it can modify. An empty list is written
// as count 0, which reads back as one default sketch.
std::vector<std::uint8_t> WriteSketchData(std::vector<DefaultSketchRecord> sketches) {
    RecordWriter writer;
    TransferSketchFile(writer, sketches);
    return writer.Take();
}

} // namespace vx
