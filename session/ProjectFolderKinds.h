#pragma once
// Every kind of project file has a folder kind: one bit that selects its
// sub-folder under the project folder (or the alternative root), its
// file-dialog filter, its caption and its default extension.

#include <cstdint>
#include <string>

namespace ProjectFolderKind
{
/// Folder kinds that may live under the alternative root.
constexpr std::uint32_t RedirectableMask = 0x1F880FF;

constexpr std::uint32_t Database = 0x1;
constexpr std::uint32_t GridData = 0x4;
constexpr std::uint32_t Export = 0x200;
constexpr std::uint32_t DisplaySettings = 0x200000;
constexpr std::uint32_t ExportSettings = 0x800000;

/// The sub-folder text, e.g. "\Database"; empty for anything but a listed single bit.
std::string SubFolderName(std::uint32_t kind);
/// The caption, "Project Settings" for anything but a listed single bit.
std::string FileTypeCaption(std::uint32_t kind);
/// The default extension without dot; empty when the kind has none.
std::string DefaultExtension(std::uint32_t kind);
/// caption " (" pattern ")|" pattern "|", with "All Files (*.*)|*.*|" where the kind has it.
std::string FileFilter(std::uint32_t kind);
} // namespace ProjectFolderKind
