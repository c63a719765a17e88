#pragma once
// Keeps a folder's files private to their owner: folders 0700, files 0600. Only the entries
// named are touched (a folder named is taken with everything in it), so a data folder given on
// the command line that also holds other things keeps their modes. Links are left alone (a
// link may lead out of the folder).

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace PrivateFolder {

// Takes read, write and search rights from the group and others: from `folder` itself and from
// its entries of those names. What cannot be changed (a file of another user) stays as it is.
void Restrict(const std::filesystem::path& folder, std::initializer_list<std::string_view> entries);

}  // namespace PrivateFolder
