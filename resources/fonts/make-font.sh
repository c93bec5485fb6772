#!/usr/bin/env bash
# Builds one engine font folder, FONTS_DIR/NAME.font, from a URW base-35 font: the metrics file
# NAME.afm and the Type 1 outline in text form named NAME, both renamed to the standard
# PostScript name so that templates naming the standard fonts find them.
#
# usage: make-font.sh SOURCE_AFM SOURCE_T1 NAME FULL_NAME FAMILY_NAME FONTS_DIR T1ASCII
set -euo pipefail
export LC_ALL=C

if (($# != 7)); then
  echo "usage: $0 SOURCE_AFM SOURCE_T1 NAME FULL_NAME FAMILY_NAME FONTS_DIR T1ASCII" >&2
  exit 2
fi
source_afm=$1 source_t1=$2 name=$3 full_name=$4 family_name=$5 fonts_dir=$6 t1ascii=$7

fail() {
  echo "make-font.sh: $name: $*" >&2
  exit 1
}

[[ -r $source_afm ]] || fail "cannot read the metrics file $source_afm"
[[ -r $source_t1 ]] || fail "cannot read the outline file $source_t1"

font_dir=$fonts_dir/$name.font
[[ -d $font_dir ]] || mkdir -p "$font_dir"
afm=$font_dir/$name.afm
outline=$font_dir/$name
trap 'rm -f "$afm.tmp" "$outline.tmp"' EXIT

# Metrics. The URW files say AFM 3.0 but use nothing beyond 2.0, the newest version the engine
# reads. They also give 0 for Ascender and Descender, which would reach the PDF font descriptors;
# those take the top of "d" and the bottom of "p" as the standard metrics do, or the font's
# bounding box for fonts without those glyphs (Symbol, ZapfDingbats).
awk -v name="$name" -v full_name="$full_name" -v family_name="$family_name" '
  function readGlyph(   i) {
    glyph = ""; boxBottom = ""; boxTop = ""
    for (i = 1; i < NF; i++) {
      if ($i == "N") glyph = $(i + 1)
      if ($i == "B" && i + 4 <= NF) { boxBottom = $(i + 2); boxTop = $(i + 4) }
    }
  }
  FNR == NR {
    if (FNR == 1 && $1 != "StartFontMetrics") { problem = "does not start with StartFontMetrics"; exit }
    if ($1 == "FontName") hasFontName = 1
    if ($1 == "FontBBox" && NF >= 5) { bboxBottom = $3; bboxTop = $5 }
    if ($1 == "C") {
      readGlyph()
      if (glyph == "d") ascender = boxTop
      if (glyph == "p") descender = boxBottom
    }
    next
  }
  $1 == "StartFontMetrics" { print "StartFontMetrics 2.0"; next }
  $1 == "FontName" { print "FontName " name; next }
  $1 == "FullName" { print "FullName " full_name; next }
  $1 == "FamilyName" { print "FamilyName " family_name; next }
  $1 == "Ascender" && $2 + 0 == 0 { print "Ascender " (ascender != "" ? ascender : bboxTop); next }
  $1 == "Descender" && $2 + 0 == 0 { print "Descender " (descender != "" ? descender : bboxBottom); next }
  { print }
  END {
    if (problem == "" && !hasFontName) problem = "has no FontName"
    if (problem != "") { print FILENAME " " problem > "/dev/stderr"; exit 1 }
  }
' "$source_afm" "$source_afm" >"$afm.tmp" || fail "unusable metrics file"

# Outline. The URW .t1 files are clear text, the raw encrypted bytes after "eexec", and the usual
# trailer of 512 zeros and "cleartomark" with carriage returns between its lines. Given such a
# file as it is, t1ascii guesses where the encrypted bytes end and stops early when they happen
# to hold a line of zeros; so the clear text and the encrypted bytes are framed as PFB segments
# for t1ascii, and the trailer is written out as text. Each process started costs time, so the
# offsets come from one grep each (with NUL-separated records, so that line ends can match).
read -r clear_start <"$source_t1" || true
[[ $clear_start == %!* ]] || fail "$source_t1 is not a Type 1 font in clear-text form"
match=
IFS= read -r -d '' match < <(grep -obUaPz -m1 'eexec\s*' "$source_t1") || true
[[ -n $match ]] || fail "$source_t1 has no eexec section"
eexec_text=${match#*:}
clear_length=$((${match%%:*} + ${#eexec_text}))
match=
IFS= read -r -d '' match < <(grep -obUaPz '0(?:\s*0){511}\s*cleartomark\s*\z' "$source_t1") || true
[[ -n $match ]] || fail "$source_t1 does not end with 512 zeros and cleartomark"
binary_length=$((${match%%:*} - clear_length))
((binary_length > 0)) || fail "$source_t1 has no encrypted bytes"

# A PFB segment header: 128, the segment type, the length in four bytes, low byte first.
segment_header() {
  local escapes
  printf -v escapes '\\x%02x' 128 "$1" $(($2 & 255)) $(($2 >> 8 & 255)) $(($2 >> 16 & 255)) \
    $(($2 >> 24 & 255))
  printf '%b' "$escapes"
}

zeros=0000000000000000000000000000000000000000000000000000000000000000
{
  {
    segment_header 1 "$clear_length"
    head -c "$clear_length" "$source_t1"
    segment_header 2 "$binary_length"
    dd if="$source_t1" iflag=skip_bytes,count_bytes skip="$clear_length" count="$binary_length" \
      status=none
    printf '%b' '\x80\x03'
  } | "$t1ascii" | sed \
    -e "1,/eexec\$/{" \
    -e "s/^\\(%!PS-AdobeFont-[0-9.]*: \\)[^ ]*/\\1$name/" \
    -e "s/^\\(%!FontType1-[0-9.]*: \\)[^ ]*/\\1$name/" \
    -e "s/^\\/FontName \\/[^ ]* def/\\/FontName \\/$name def/" \
    -e "s/^\\/FullName (.*) readonly def/\\/FullName ($full_name) readonly def/" \
    -e "s/^\\/FamilyName (.*) readonly def/\\/FamilyName ($family_name) readonly def/" \
    -e "}" -e "\$a\\"
  printf '%s\n' "$zeros" "$zeros" "$zeros" "$zeros" "$zeros" "$zeros" "$zeros" "$zeros" cleartomark
} >"$outline.tmp"
grep -q "^/FontName /$name def" "$outline.tmp" || fail "$source_t1 has no /FontName in its clear text"

mv "$afm.tmp" "$afm"
mv "$outline.tmp" "$outline"
