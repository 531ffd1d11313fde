/*
 * Reads a skin block's fields by the layout the engine reads: each lookup finds a table through
 * the block's directory by tag, then indexes that table's records by slot. Values are
 * little-endian, read byte by byte.
 */
#include "skin_block_reader.h"

extern "C" {
#include "skin_engine/skin_format.h"
}

// Bytes 01 02 03 04 give 0x04030201, whatever the host's byte order.
std::uint32_t ReadBlockWord(const unsigned char* block, std::size_t offset) {
    return static_cast<std::uint32_t>(block[offset]) | (static_cast<std::uint32_t>(block[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(block[offset + 2]) << 16) | (static_cast<std::uint32_t>(block[offset + 3]) << 24);
}

std::size_t DirectoryEntryOf(const unsigned char* block, std::uint32_t tag) {
    // The header gives the entry count and the directory's offset; the first entry whose first
    // word is the tag is returned.
    std::uint32_t count = ReadBlockWord(block, SKIN_AT_TABLE_COUNT);
    std::uint32_t directory = ReadBlockWord(block, SKIN_AT_DIRECTORY);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t entry = directory + i * SKIN_DIRECTORY_ENTRY_SIZE;
        if (ReadBlockWord(block, entry) == tag) return entry;
    }
    return 0;
}

COLORREF BlockColour(const unsigned char* block, int slot) {
    std::size_t entry = DirectoryEntryOf(block, SKIN_TAG_PALETTE);
    if (!entry) return CLR_INVALID;
    // An entry's word at +4 is its table's offset; bytes 0 to 2 of the record are red, green and
    // blue.
    const unsigned char* colour = block + ReadBlockWord(block, entry + 4) + slot * SKIN_PALETTE_RECORD_SIZE;
    return RGB(colour[0], colour[1], colour[2]);
}

int BlockMetric(const unsigned char* block, int slot) {
    std::size_t entry = DirectoryEntryOf(block, SKIN_TAG_METRICS);
    // The word at +8 is the record count; a negative slot casts to a large unsigned value, so it
    // also gives 0.
    if (!entry || static_cast<std::uint32_t>(slot) >= ReadBlockWord(block, entry + 8)) return 0;
    const unsigned char* metric = block + ReadBlockWord(block, entry + 4) + slot * SKIN_METRIC_RECORD_SIZE;
    // Signed 16-bit: bytes FE FF give -2.
    return static_cast<std::int16_t>(metric[0] | (metric[1] << 8));
}

int BlockFontHeight(const unsigned char* block, int slot) {
    std::size_t entry = DirectoryEntryOf(block, SKIN_TAG_FONTS);
    if (!entry || static_cast<std::uint32_t>(slot) >= ReadBlockWord(block, entry + 8)) return 0;
    const unsigned char* font = block + ReadBlockWord(block, entry + 4) + slot * SKIN_FONT_RECORD_SIZE;
    return static_cast<std::int16_t>(font[SKIN_FONT_AT_HEIGHT] | (font[SKIN_FONT_AT_HEIGHT + 1] << 8));
}
