// Every read below mirrors one stb_truetype makes, so that nothing it reads lies outside the file
// (or the table it belongs to) and nothing it follows loops. Sizes are worked out in size_t, so
// no sum of 16- and 32-bit fields can wrap.

#include "platform/ui/font_check.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

namespace platform {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Composite glyphs are drawn by recursion; real fonts nest two or three deep.
constexpr int kMaxCompositeDepth = 16;

// Spells a tag from its highest byte down, so 0x636D6170 becomes 'cmap'. A byte outside printable
// ASCII turns into '?', which keeps a damaged directory from putting control characters into the
// message.
std::string TagText(std::uint32_t tag) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((tag >> shift) & 0xff);
    text += c >= 32 && c < 127 ? c : '?';
  }
  return "'" + text + "'";
}

// Packs the first character into the highest byte, the order in which `U32` reads a tag from the
// file, so the two compare directly. `name` must hold at least four characters.
constexpr std::uint32_t Tag(const char* name) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

// A stretch of the file; reads are only made after `Has` said they fit.
struct Span {
  Bytes bytes;

  // Subtracts instead of adding, so a huge `size` cannot wrap round and seem to fit. In a 10-byte
  // span, (8, 2) fits while (8, 3) and (11, 0) do not.
  bool Has(std::size_t at, std::size_t size) const { return at <= bytes.size() && size <= bytes.size() - at; }
  std::uint8_t U8(std::size_t at) const { return bytes[at]; }
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]); }
  std::int16_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const {
    return static_cast<std::uint32_t>(U16(at)) << 16 | static_cast<std::uint32_t>(U16(at + 2));
  }
  // `at` must not exceed the size. Offsets into the result count from its own start, which suits
  // subtables whose fields are given relative to themselves.
  Span From(std::size_t at) const { return {bytes.subspan(at)}; }
};

// Runs once over one font. The checks share state: the directory fills `tables_`, and the metrics
// set the glyph count and offset width that later checks measure against. The spans view the
// caller's bytes, which must outlive the checker.
class FontChecker {
 public:
  explicit FontChecker(Bytes font) : file_{font} {}

  // The order matters, because each check relies on bounds proved by those before it. The chain
  // stops at the first failure, so `problem_` describes that one, and an empty result means every
  // check passed.
  std::string Problem() {
    if (!Directory() || !Metrics() || !Glyphs() || !CharacterMap() || !Kerning() || !Positioning()) return problem_;
    return {};
  }

 private:
  // Returns false so that a check can record its reason and give up in one statement.
  bool Fail(std::string why) {
    problem_ = std::move(why);
    return false;
  }

  bool Directory() {
    if (!file_.Has(0, 12)) return Fail("too short for a font");
    const std::uint32_t version = file_.U32(0);
    if (version == Tag("OTTO")) return Fail("an OpenType font with CFF outlines, not TrueType outlines");
    if (version == Tag("ttcf")) return Fail("a font collection, not a single font");
    if (version != 0x00010000 && version != Tag("true")) return Fail("not a TrueType font");
    const std::size_t count = file_.U16(4);
    // The 12-byte header is followed by 16 bytes per table. With 10 tables the directory must
    // reach byte 172.
    if (!file_.Has(12, 16 * count)) return Fail("the table directory runs past the end of the file");
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t entry = 12 + 16 * i;
      const std::uint32_t tag = file_.U32(entry);
      const std::size_t offset = file_.U32(entry + 8), length = file_.U32(entry + 12);
      if (!file_.Has(offset, length)) return Fail("table " + TagText(tag) + " runs past the end of the file");
      // stb_truetype takes the first table of a tag.
      tables_.emplace(tag, Span{file_.bytes.subspan(offset, length)});
    }
    // Once these are known to be present, `Table` can look them up without a test. 'kern' and
    // 'GPOS' may be absent and go through `Optional`.
    for (const char* required : {"head", "hhea", "hmtx", "maxp", "loca", "glyf", "cmap"}) {
      const std::uint32_t tag = Tag(required);
      if (!tables_.contains(tag)) return Fail("no " + TagText(tag) + " table");
    }
    return true;
  }

  // Only for the tables `Directory` insists on; `at` throws for one that is absent.
  const Span& Table(const char* name) const { return tables_.at(Tag(name)); }
  const Span* Optional(const char* name) const {
    const auto it = tables_.find(Tag(name));
    return it == tables_.end() ? nullptr : &it->second;
  }

  bool Metrics() {
    const Span& head = Table("head");
    if (!head.Has(0, 54)) return Fail("the 'head' table is too short");
    // The em size becomes a divisor when the font is scaled, so zero in particular must not get
    // through.
    if (head.U16(18) < 16) return Fail("units per em below 16");
    locaLong_ = head.S16(50) == 1;
    if (head.S16(50) != 0 && !locaLong_) return Fail("unknown 'loca' format");
    const Span& maxp = Table("maxp");
    if (!maxp.Has(0, 6)) return Fail("the 'maxp' table is too short");
    glyphs_ = maxp.U16(4);
    if (glyphs_ == 0) return Fail("no glyphs");
    const Span& hhea = Table("hhea");
    if (!hhea.Has(0, 36)) return Fail("the 'hhea' table is too short");
    // The first `longMetrics` glyphs have an advance and a bearing, 4 bytes; the rest have only a
    // 2-byte bearing and share the last advance, so there must be at least one long entry. For 100
    // glyphs with 60 long entries that is 240 + 80 = 320 bytes. Rejecting a count above `glyphs_`
    // also keeps the subtraction from wrapping.
    const std::size_t longMetrics = hhea.U16(34);
    if (longMetrics == 0 || longMetrics > glyphs_) return Fail("the number of horizontal metrics does not fit the glyphs");
    if (!Table("hmtx").Has(0, 4 * longMetrics + 2 * (glyphs_ - longMetrics))) return Fail("the 'hmtx' table is too short");
    return true;
  }

  // The short format stores half the offset, so an entry of 150 means byte 300. The caller must
  // already have checked that 'loca' holds this entry.
  std::size_t GlyphOffset(std::size_t glyph) const {
    const Span& loca = Table("loca");
    return locaLong_ ? loca.U32(4 * glyph) : 2 * static_cast<std::size_t>(loca.U16(2 * glyph));
  }

  bool Glyphs() {
    // One entry more than there are glyphs, because a glyph ends where the next one starts: 100
    // glyphs in the short format need 202 bytes.
    if (!Table("loca").Has(0, (glyphs_ + 1) * (locaLong_ ? 4 : 2))) return Fail("the 'loca' table is too short");
    const Span& glyf = Table("glyf");
    // For each glyph, the glyphs it is composed of; stays empty for simple and empty glyphs.
    std::vector<std::vector<std::uint16_t>> parts(glyphs_);
    for (std::size_t g = 0; g < glyphs_; ++g) {
      const std::size_t start = GlyphOffset(g), end = GlyphOffset(g + 1);
      if (start > end || end > glyf.bytes.size()) return Fail("glyph " + std::to_string(g) + " lies outside the 'glyf' table");
      if (start == end) continue;  // an empty glyph, such as a space
      if (!Glyph(Span{glyf.bytes.subspan(start, end - start)}, parts[g])) {
        // The new message is put together before `Fail` replaces `problem_`, so the detail left by
        // `Glyph` survives inside it.
        return Fail("glyph " + std::to_string(g) + " is damaged: " + problem_);
      }
    }
    // Depth of every composite, with a cycle as the deepest of all.
    std::vector<int> depth(glyphs_, -1);  // -1 not yet known, 0 being worked out
    // A separate pass, since a composite may name a glyph with a higher number, whose parts were
    // not yet known while the first loop ran. Sharing `depth` between roots means a finished glyph
    // is not worked out again.
    for (std::size_t g = 0; g < glyphs_; ++g) {
      if (Depth(g, parts, depth) > kMaxCompositeDepth) {
        return Fail("glyph " + std::to_string(g) + " is built of parts nested too deep or of itself");
      }
    }
    return true;
  }

  // Walks the parts depth first and settles a glyph after all its parts. A glyph without parts has
  // depth 1: if glyph 5 uses 2 and 3, and 3 uses 2, the depths are 1 for glyph 2, 2 for glyph 3
  // and 3 for glyph 5. A cycle or too long a chain returns one more than the limit and leaves
  // `depth` unfinished, so the caller must stop there.
  int Depth(std::size_t root, const std::vector<std::vector<std::uint16_t>>& parts, std::vector<int>& depth) const {
    // Iterative, so a chain of thousands of parts cannot exhaust this stack either.
    struct Step {
      std::size_t glyph;
      std::size_t next = 0;
    };
    if (depth[root] > 0) return depth[root];
    std::vector<Step> stack{{root}};
    depth[root] = 0;
    while (!stack.empty()) {
      // The push below may move the stack's storage and leave this reference dangling. That is why
      // `next` advances first and the loop starts over straight after the push.
      Step& top = stack.back();
      if (top.next < parts[top.glyph].size()) {
        const std::size_t part = parts[top.glyph][top.next++];
        // Zero marks a glyph still on the stack, so meeting it again means that it contains
        // itself. A glyph merely used twice has a positive depth by then.
        if (depth[part] == 0) return kMaxCompositeDepth + 1;  // a cycle
        if (depth[part] < 0) {
          // Keeps the stack to 17 steps. A chain needing more is already over the limit, so its
          // exact depth does not matter.
          if (stack.size() > static_cast<std::size_t>(kMaxCompositeDepth)) return kMaxCompositeDepth + 1;
          depth[part] = 0;
          stack.push_back({part});
        }
        continue;
      }
      int deepest = 0;
      for (const std::uint16_t part : parts[top.glyph]) deepest = std::max(deepest, depth[part]);
      depth[top.glyph] = 1 + deepest;
      stack.pop_back();
    }
    return depth[root];
  }

  // A positive contour count means a simple outline, -1 a composite, and 0 leaves nothing more to
  // read. For a composite, the loop steps through its part records and collects their glyph
  // numbers in `parts`; whether these nest acceptably is left to `Depth`.
  bool Glyph(const Span& glyph, std::vector<std::uint16_t>& parts) {
    if (!glyph.Has(0, 10)) return Fail("shorter than its header");
    const int contours = glyph.S16(0);
    if (contours > 0) return SimpleGlyph(glyph, static_cast<std::size_t>(contours));
    if (contours < -1) return Fail("an unknown kind of glyph");
    if (contours == 0) return true;
    std::size_t at = 10;
    for (bool more = true; more;) {
      if (!glyph.Has(at, 4)) return Fail("a part runs past its end");
      const std::uint16_t flags = glyph.U16(at);
      const std::uint16_t part = glyph.U16(at + 2);
      if (part >= glyphs_) return Fail("a part names glyph " + std::to_string(part) + ", which does not exist");
      parts.push_back(part);
      // Each record has flags and a glyph number, then 2 or 4 bytes of arguments, then an optional
      // transform of 2, 4 or 8 bytes. Flags of 41 (1 + 8 + 32) give 4 + 4 + 2 = 10 bytes with
      // another record to follow. Since `at` grows by at least 6 each time, the loop must end.
      at += 4 + ((flags & 1) ? 4 : 2);
      if (flags & 8) {
        at += 2;
      } else if (flags & 64) {
        at += 4;
      } else if (flags & 128) {
        at += 8;
      }
      // The record's length is known only after its flags are read, so its tail is checked here,
      // before the next record is looked at.
      if (!glyph.Has(0, at)) return Fail("a part runs past its end");
      more = (flags & 32) != 0;
    }
    return true;
  }

  // The last contour's end index gives the number of points, and the flags start after the
  // instructions. With 2 contours, a last index of 7 and 5 instruction bytes, there are 8 points
  // and the flags begin at 12 + 4 + 5 = 21.
  bool SimpleGlyph(const Span& glyph, std::size_t contours) {
    if (!glyph.Has(10, 2 * contours + 2)) return Fail("its contours run past its end");
    const std::size_t points = static_cast<std::size_t>(glyph.U16(10 + 2 * contours - 2)) + 1;
    std::size_t at = 12 + 2 * contours + glyph.U16(10 + 2 * contours);
    // Coordinates have variable width and follow all the flags, so their sizes are summed while
    // the flags are read and checked together at the end.
    std::size_t xBytes = 0, yBytes = 0;
    for (std::size_t done = 0; done < points;) {
      if (!glyph.Has(at, 1)) return Fail("its flags run past its end");
      const std::uint8_t flag = glyph.U8(at++);
      std::size_t repeat = 1;
      if (flag & 8) {
        if (!glyph.Has(at, 1)) return Fail("its flags run past its end");
        repeat += glyph.U8(at++);
      }
      // A final run may claim more points than remain. The surplus has no coordinates, and
      // counting it would reject a usable glyph.
      repeat = std::min(repeat, points - done);
      // The short bit means one byte; without it, the "same" bit means none, and otherwise there
      // are two. A flag of 42 (2 + 8 + 32) repeated 3 more times covers 4 points with 4 bytes of x
      // and none of y.
      xBytes += repeat * ((flag & 2) ? 1 : (flag & 16) ? 0 : 2);
      yBytes += repeat * ((flag & 4) ? 1 : (flag & 32) ? 0 : 2);
      done += repeat;
    }
    if (!glyph.Has(at, xBytes + yBytes)) return Fail("its points run past its end");
    return true;
  }

  // Glyph 0 passes in any font that gets this far, since `Metrics` refuses a font without glyphs.
  bool GlyphId(std::size_t id) {
    if (id < glyphs_) return true;
    return Fail("the 'cmap' table maps to glyph " + std::to_string(id) + ", which does not exist");
  }

  bool CharacterMap() {
    const Span& cmap = Table("cmap");
    if (!cmap.Has(0, 4)) return Fail("the 'cmap' table is too short");
    const std::size_t count = cmap.U16(2);
    if (!cmap.Has(4, 8 * count)) return Fail("the 'cmap' table's records run past its end");
    // stb_truetype uses the last record that is Unicode, or one of Microsoft's Unicode encodings.
    std::size_t chosen = count;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint16_t platformId = cmap.U16(4 + 8 * i), encoding = cmap.U16(4 + 8 * i + 2);
      if (platformId == 0 || (platformId == 3 && (encoding == 1 || encoding == 10))) chosen = i;
    }
    // `count` is no valid index, so it serves as the mark for "none found"; an empty record list
    // ends here too.
    if (chosen == count) return Fail("no Unicode character map");
    const std::size_t offset = cmap.U32(4 + 8 * chosen + 4);
    // These four bytes are what `Subtable` reads before making any check of its own: the format
    // and, for format 0, the length.
    if (!cmap.Has(offset, 4)) return Fail("the 'cmap' subtable lies outside the table");
    return Subtable(cmap.From(offset));
  }

  // Checks the glyph numbers a lookup could return as well as the bounds, since a number past the
  // last glyph would later index 'loca' and 'hmtx' outside their entries. `sub` must hold at least
  // four bytes.
  bool Subtable(const Span& sub) {
    const std::uint16_t format = sub.U16(0);
    switch (format) {
      case 0: {
        const std::size_t length = sub.U16(2);
        // The length includes the 6-byte header, and one byte per character code follows: 262
        // bytes cover 256 codes.
        if (length < 6 || !sub.Has(0, length)) return Fail("a 'cmap' subtable runs past its end");
        for (std::size_t at = 6; at < length; ++at) {
          if (!GlyphId(sub.U8(at))) return false;
        }
        return true;
      }
      case 6: {
        if (!sub.Has(0, 10)) return Fail("a 'cmap' subtable runs past its end");
        const std::size_t count = sub.U16(8);
        if (!sub.Has(10, 2 * count)) return Fail("a 'cmap' subtable runs past its end");
        for (std::size_t i = 0; i < count; ++i) {
          if (!GlyphId(sub.U16(10 + 2 * i))) return false;
        }
        return true;
      }
      case 4: return SegmentMap(sub);
      case 12:
      case 13: {
        if (!sub.Has(0, 16)) return Fail("a 'cmap' subtable runs past its end");
        const std::size_t groups = sub.U32(12);
        if (!sub.Has(16, 12 * groups)) return Fail("a 'cmap' subtable runs past its end");
        for (std::size_t g = 0; g < groups; ++g) {
          const std::size_t at = 16 + 12 * g;
          const std::size_t first = sub.U32(at), last = sub.U32(at + 4), glyph = sub.U32(at + 8);
          if (first > last) return Fail("a 'cmap' group ends before it starts");
          // Format 12 numbers its glyphs in step with the codes, so the last is the highest and
          // stands for the whole group: codes 65 to 90 starting at glyph 36 end at glyph 61. In
          // format 13 the whole group shares one glyph.
          if (!GlyphId(format == 12 ? glyph + (last - first) : glyph)) return false;
        }
        return true;
      }
      default: return Fail("'cmap' subtable format " + std::to_string(format) + " is not one that can be read");
    }
  }

  bool SegmentMap(const Span& sub) {
    if (!sub.Has(0, 14)) return Fail("a 'cmap' subtable runs past its end");
    // The header stores twice the number of segments. A value of 8 means 4 segments, whose four
    // arrays and 2 bytes of padding take 34 bytes after the header: ends at 14, starts at 24,
    // deltas at 32 and range offsets at 40.
    const std::size_t segments = sub.U16(6) >> 1;
    if (segments == 0 || !sub.Has(14, 8 * segments + 2)) return Fail("a 'cmap' subtable runs past its end");
    // The binary search over the end codes, as stb_truetype runs it, by the header's own
    // numbers: every entry it may read must be one of the segments.
    std::size_t searchRange = sub.U16(8) >> 1;
    const std::size_t selector = sub.U16(10), rangeShift = sub.U16(12) >> 1;
    if (selector > 16 || rangeShift >= segments) return Fail("a 'cmap' subtable's search header does not fit it");
    // Follows the path on which every comparison moves the search forward, as no other reaches
    // further. For 5 segments with a range of 4, a selector of 2 and a shift of 1, it goes 1, 3, 4
    // and stays below 5.
    std::size_t furthest = rangeShift;  // one past the furthest entry the search can stand on
    for (std::size_t step = 0; step < selector; ++step) {
      searchRange >>= 1;
      if (furthest + searchRange > segments) return Fail("a 'cmap' subtable's search header does not fit it");
      furthest += searchRange;
    }
    if (furthest >= segments) return Fail("a 'cmap' subtable's search header does not fit it");
    const std::size_t ends = 14, starts = 16 + 2 * segments, deltas = 16 + 4 * segments, ranges = 16 + 6 * segments;
    std::size_t previousEnd = 0;
    for (std::size_t i = 0; i < segments; ++i) {
      const std::size_t first = sub.U16(starts + 2 * i), last = sub.U16(ends + 2 * i);
      // Besides keeping the segments in order for the search, this makes sure that `last - first`
      // below cannot wrap.
      if (first > last || (i > 0 && first <= previousEnd)) return Fail("'cmap' segments overlap or are out of order");
      previousEnd = last;
      const std::size_t rangeOffset = sub.U16(ranges + 2 * i);
      // Without a range offset, the glyph is the code plus the delta, modulo 65536. Codes 65 to 90
      // with a delta of 65507 give 65572 to 65597, which reduce to glyphs 36 to 61. If only the
      // upper end passes 65536, the run would break in the middle and `high` would no longer be
      // its largest glyph.
      if (rangeOffset == 0) {
        std::size_t low = first + sub.U16(deltas + 2 * i), high = last + sub.U16(deltas + 2 * i);
        if (low >= 0x10000) {
          low -= 0x10000;
          high -= 0x10000;
        }
        if (high >= 0x10000) return Fail("a 'cmap' segment wraps past glyph 65535");
        if (!GlyphId(high)) return false;
        continue;
      }
      // The range offset counts from the position of its own entry, not from the start of the
      // subtable. With 4 segments, entry 1 lies at 42, so an offset of 20 leads to 62.
      const std::size_t array = ranges + 2 * i + rangeOffset;
      if (!sub.Has(array, 2 * (last - first + 1))) return Fail("a 'cmap' segment's glyphs lie outside the subtable");
      for (std::size_t c = 0; c <= last - first; ++c) {
        if (!GlyphId(sub.U16(array + 2 * c))) return false;
      }
    }
    return true;
  }

  // The early successes are the places where stb_truetype gives up on the table, so what follows
  // is never read. Otherwise the first subtable's 6-byte pairs start at byte 18, and 100 of them
  // need 618 bytes.
  bool Kerning() {
    const Span* kern = Optional("kern");
    if (!kern) return true;
    if (!kern->Has(0, 4)) return Fail("the 'kern' table is too short");
    if (kern->U16(2) < 1) return true;
    if (!kern->Has(0, 12)) return Fail("the 'kern' table is too short");
    if (kern->U16(8) != 1) return true;
    if (!kern->Has(18, 6 * static_cast<std::size_t>(kern->U16(10)))) return Fail("the 'kern' pairs run past the table");
    return true;
  }

  // The largest coverage index a coverage table can give, or -1 when stb_truetype finds none.
  bool Coverage(const Span& gpos, std::size_t at, long& largest) {
    // Set before anything can return, so an unknown format reports that nothing is covered.
    largest = -1;
    if (!gpos.Has(at, 4)) return Fail("a 'GPOS' coverage table runs past the table");
    const std::size_t count = gpos.U16(at + 2);
    switch (gpos.U16(at)) {
      case 1:
        if (!gpos.Has(at + 4, 2 * count)) return Fail("a 'GPOS' coverage table runs past the table");
        // Here a glyph's index is its place in the list, so 5 glyphs give 4 and an empty list
        // gives -1.
        largest = static_cast<long>(count) - 1;
        return true;
      case 2:
        if (!gpos.Has(at + 4, 6 * count)) return Fail("a 'GPOS' coverage table runs past the table");
        for (std::size_t r = 0; r < count; ++r) {
          const std::size_t range = at + 4 + 6 * r;
          const long first = gpos.U16(range), last = gpos.U16(range + 2), index = gpos.U16(range + 4);
          // Indexes rise with the glyphs: a range of 10 to 14 starting at index 3 reaches 7. A
          // reversed range matches no glyph and adds nothing.
          if (first <= last) largest = std::max(largest, index + last - first);
        }
        return true;
      default: return true;
    }
  }

  // Format 1 has one 2-byte class per glyph in a row, and format 2 has 6-byte ranges. An unknown
  // format passes because nothing beyond its first bytes is read.
  bool ClassTable(const Span& gpos, std::size_t at) {
    if (!gpos.Has(at, 4)) return Fail("a 'GPOS' class table runs past the table");
    switch (gpos.U16(at)) {
      case 1:
        if (!gpos.Has(at, 6) || !gpos.Has(at + 6, 2 * static_cast<std::size_t>(gpos.U16(at + 4)))) {
          return Fail("a 'GPOS' class table runs past the table");
        }
        return true;
      case 2:
        if (!gpos.Has(at + 4, 6 * static_cast<std::size_t>(gpos.U16(at + 2)))) {
          return Fail("a 'GPOS' class table runs past the table");
        }
        return true;
      default: return true;
    }
  }

  // Offsets inside the subtable count from `table`. Format 1 lists pairs by first glyph, in sets
  // picked by coverage index; format 2 sorts both glyphs into classes and looks up a matrix.
  bool PairAdjustment(const Span& gpos, std::size_t table) {
    if (!gpos.Has(table, 4)) return Fail("a 'GPOS' subtable runs past the table");
    long largest = -1;
    if (!Coverage(gpos, table + gpos.U16(table + 2), largest)) return false;
    if (largest < 0) return true;  // covers no glyph: never read further
    const std::uint16_t format = gpos.U16(table);
    if (format != 1 && format != 2) return true;
    if (!gpos.Has(table, 16)) return Fail("a 'GPOS' subtable runs past the table");
    if (gpos.U16(table + 4) != 4 || gpos.U16(table + 6) != 0) return true;  // value formats it skips
    if (format == 1) {
      const std::size_t sets = gpos.U16(table + 8);
      // The set's offset is read before its index is checked against the count.
      if (static_cast<std::size_t>(largest) >= sets) return Fail("a 'GPOS' coverage reaches past its pair sets");
      if (!gpos.Has(table + 10, 2 * sets)) return Fail("a 'GPOS' subtable runs past the table");
      // With the value formats accepted above, a pair record is 4 bytes: the second glyph and one
      // adjustment. Each set starts with its 2-byte pair count.
      for (std::size_t s = 0; s < sets; ++s) {
        const std::size_t set = table + gpos.U16(table + 10 + 2 * s);
        if (!gpos.Has(set, 2) || !gpos.Has(set + 2, 4 * static_cast<std::size_t>(gpos.U16(set)))) {
          return Fail("a 'GPOS' pair set runs past the table");
        }
      }
      return true;
    }
    if (!ClassTable(gpos, table + gpos.U16(table + 8)) || !ClassTable(gpos, table + gpos.U16(table + 10))) return false;
    const std::size_t classes1 = gpos.U16(table + 12), classes2 = gpos.U16(table + 14);
    // One 2-byte adjustment for each pairing of classes, so 3 by 5 classes take 30 bytes.
    if (!gpos.Has(table + 16, 2 * classes1 * classes2)) return Fail("a 'GPOS' class matrix runs past the table");
    return true;
  }

  // Goes from lookup list to lookup to subtable, each offset counting from the structure that
  // holds it. With the list at 10, a lookup offset of 4 leads to 14, and a subtable offset of 8
  // from there to 22.
  bool Positioning() {
    const Span* found = Optional("GPOS");
    if (!found) return true;
    const Span& gpos = *found;
    if (!gpos.Has(0, 10)) return Fail("the 'GPOS' table is too short");
    if (gpos.U16(0) != 1 || gpos.U16(2) != 0) return true;  // a version it leaves alone
    const std::size_t list = gpos.U16(8);
    if (!gpos.Has(list, 2) || !gpos.Has(list + 2, 2 * static_cast<std::size_t>(gpos.U16(list)))) {
      return Fail("the 'GPOS' lookup list runs past the table");
    }
    for (std::size_t l = 0; l < gpos.U16(list); ++l) {
      const std::size_t lookup = list + gpos.U16(list + 2 + 2 * l);
      if (!gpos.Has(lookup, 6)) return Fail("a 'GPOS' lookup runs past the table");
      const std::size_t subtables = gpos.U16(lookup + 4);
      if (!gpos.Has(lookup + 6, 2 * subtables)) return Fail("a 'GPOS' lookup runs past the table");
      if (gpos.U16(lookup) != 2) continue;  // only pair adjustments are read
      for (std::size_t s = 0; s < subtables; ++s) {
        if (!PairAdjustment(gpos, lookup + gpos.U16(lookup + 6 + 2 * s))) return false;
      }
    }
    return true;
  }

  Span file_;
  // Views into the font's bytes, not copies; unchanged once `Directory` has succeeded, so
  // references to its entries stay valid.
  std::map<std::uint32_t, Span> tables_;
  std::string problem_;
  std::size_t glyphs_ = 0;
  // Whether 'loca' entries are 4-byte offsets rather than 2-byte halves.
  bool locaLong_ = false;
};

}  // namespace

std::string TrueTypeProblem(std::span<const std::uint8_t> font) { return FontChecker(font).Problem(); }

}  // namespace platform
