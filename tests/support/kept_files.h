#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

// Takes the files that a receive kept (NAME.XXXXXX.kept) out of a snapshot of its folder, and
// gives them back under the names they stand for (NAME), checking that they share one tag.
template <typename Entry>
std::map<std::string, Entry> take_kept(std::map<std::string, Entry>& folder) {
    constexpr std::string_view SUFFIX = ".kept";
    constexpr std::size_t TAG = 1 + 6;  // ".XXXXXX"
    std::map<std::string, Entry> kept;
    std::set<std::string> tags;
    for (auto entry = folder.begin(); entry != folder.end();) {
        const std::string& name = entry->first;
        if (!name.ends_with(SUFFIX) || name.size() <= SUFFIX.size() + TAG) {
            ++entry;
            continue;
        }
        const std::string stem = name.substr(0, name.size() - SUFFIX.size());
        tags.insert(stem.substr(stem.size() - TAG));
        kept[stem.substr(0, stem.size() - TAG)] = entry->second;
        entry = folder.erase(entry);
    }
    EXPECT_LE(tags.size(), 1u) << "kept files of more than one tag";
    return kept;
}
