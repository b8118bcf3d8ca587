#include "received_files.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <vector>

#include "check.h"
#include "files/files_context.h"
#include "files/fld_reader.h"
#include "files/names.h"
#include "files/transfer_files.h"
#include "protocol/transfer_context.h"

namespace {

constexpr std::int64_t LINE_END_LEN = 2;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline takes the LF away and leaves the CR, so a line that ended in a bare LF fails
        // here.
        FUZZ_CHECK(!line.empty() && line.back() == '\r');
        line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The description's lines that follow from the receive alone; the comments and the date aside.
std::vector<std::string> expected_description(const TransferContext& ctx, const std::string& name,
                                              std::size_t size) {
    const FieldLayout& layout = ctx.transfer.layout;
    const std::int32_t count = ctx.receive.rcv_serial_no;
    std::string fields = layout.field_count == 1 ? "field\t" : "fields\t";
    for (int i = 0; i < layout.field_count; ++i) {
        fields += (i > 0 ? " " : "") + std::to_string(layout.field_len[i]);
    }
    return {"file\t" + name, "size\t" + std::to_string(size),
            (count > 1 ? "records\t" : "record\t") + std::to_string(count), fields};
}

void check_description(const TransferContext& ctx, const std::string& text, const std::string& name,
                       std::size_t size) {
    std::vector<std::string> lines = lines_of(text);
    FUZZ_CHECK(lines.size() >= 2 && lines[0].starts_with('*') && lines[1].starts_with('*'));
    std::vector<std::string> facts;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        if (!lines[i].starts_with("date\t")) {
            facts.push_back(lines[i]);
        }
    }
    FUZZ_CHECK(facts == expected_description(ctx, name, size));
}

// The description read back as a send would read it, in a context of its own, gives the lengths
// it was written with.
void check_read_back(const FieldLayout& written, const TargetDir& target, const std::string& name) {
    FilesContext send;
    FUZZ_CHECK(split_fname(send, target.path() + name) == Er_NOERROR);
    FUZZ_CHECK(read_fld(send) == Er_NOERROR);
    const FieldLayout& read = send.transfer.layout;
    FUZZ_CHECK(read.field_count == written.field_count);
    for (int i = 0; i < read.field_count; ++i) {
        FUZZ_CHECK(read.field_len[i] == written.field_len[i]);
    }
}

// The file as long as the announced records make it: exactly in binary mode, where each is one
// line of the record length; at least in text mode, which writes an LF inside a record as CR LF.
void check_size(const TransferContext& ctx, const std::string& received) {
    const TransferFiles& transfer = ctx.transfer;
    const std::int64_t announced_size =
        ctx.receive.rcv_serial_no * (transfer.layout.record_len + LINE_END_LEN);
    if (ctx.files.binary) {
        FUZZ_CHECK(static_cast<std::int64_t>(received.size()) == announced_size);
        const std::size_t line_len = transfer.layout.record_len + LINE_END_LEN;
        for (std::size_t end = line_len; end <= received.size(); end += line_len) {
            FUZZ_CHECK(received.compare(end - LINE_END_LEN, LINE_END_LEN, "\r\n") == 0);
        }
    } else {
        FUZZ_CHECK(static_cast<std::int64_t>(received.size()) >= announced_size);
    }
}

bool is_described(const TransferFiles& transfer) {
    return transfer.file_kind == KIND_DATA && transfer.paths.ext != FLD_EXT;
}

}  // namespace

void check_received(const TransferContext& ctx, const TargetDir& target,
                    const std::optional<std::string>& contents) {
    const TransferFiles& transfer = ctx.transfer;
    FUZZ_CHECK(target.outside_untouched());
    const TransferPaths& paths = transfer.paths;
    const std::string name = paths.fname + paths.ext;
    Files files = target.files();
    FUZZ_CHECK(files.contains(name));
    const std::string received = files[name];
    if (contents) {
        FUZZ_CHECK(received == *contents);
    }
    check_size(ctx, received);
    FUZZ_CHECK(target.kept().empty());
    for (const auto& [outside, bytes] : target.outside()) {
        FUZZ_CHECK(!std::filesystem::path(outside).filename().string().starts_with('.'));
    }

    Files expected = older_files;
    expected[name] = received;
    const bool described = is_described(transfer);
    const std::string description_name = paths.fname + FLD_EXT;
    if (described) {
        FUZZ_CHECK(files.contains(description_name));
        check_description(ctx, files[description_name], name, received.size());
        expected[description_name] = files[description_name];
    }
    FUZZ_CHECK(files == expected);
    if (described) {
        check_read_back(transfer.layout, target, name);
    }
}

void check_kept(const TransferContext& ctx, const Files& kept) {
    const TransferPaths& paths = ctx.transfer.paths;
    const std::string description_name = paths.fname + FLD_EXT;
    const bool described = is_described(ctx.transfer);
    FUZZ_CHECK(kept.size() == (described ? 2u : 1u));
    const std::string* received = nullptr;
    const std::string* description = nullptr;
    for (const auto& [name, bytes] : kept) {
        (name.starts_with(description_name + ".") ? description : received) = &bytes;
    }
    FUZZ_CHECK(received != nullptr);
    check_size(ctx, *received);
    if (described) {
        FUZZ_CHECK(description != nullptr);
        check_description(ctx, *description, paths.fname + paths.ext, received->size());
    }
}
