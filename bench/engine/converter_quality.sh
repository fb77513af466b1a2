#!/usr/bin/env bash
# Sine-test quality of the converters that compare_converters.sh times, all
# from 48,000 Hz to 44,100 Hz: the SINAD of a 1 kHz and a 10 kHz tone, and
# what is left of a 23 kHz tone (above the new Nyquist frequency, so all of
# it that survives is aliasing), at its alias frequency of 21.1 kHz and in
# all, in dB against the tone's own level. Tones at LEVEL dBFS (-6).
#   bench/engine/converter_quality.sh [BUILD_DIR] [LEVEL]
# A peer that is not installed (sndfile-resample from samplerate-programs,
# sox) is reported and left out.
set -euo pipefail
build=$(realpath "${1:-build}")
level=${2:--6}
tool=$build/bench/engine/converter_quality
resample=$build/bench/engine/resample_file
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

have_src=1; have_sox=1
command -v sndfile-resample >/dev/null || { have_src=0; echo "sndfile-resample not found (package samplerate-programs): its rows are left out"; }
command -v sox >/dev/null || { have_sox=0; echo "sox not found (package sox): its rows are left out"; }

for f in 1000 10000 23000; do "$tool" tone "$work/t$f.wav" 48000 $f 6 "$level"; done
field() { sed -n "s/.*$1: \([-0-9.a-z]*\).*/\1/p"; }
# The 23 kHz tone's level in its own file, the reference of the alias columns.
ref=$("$tool" measure "$work/t23000.wav" 23000 | field level-dbfs)

# dB against REF, or "silent" for an output of zeros (-inf).
table() {
  awk -v ref="$ref" 'function db(x) { return x ~ /inf/ ? "silent" : sprintf("%.1f", x - ref) }
    BEGIN { FS = "\t" } { ppm = $2 + 0; if (ppm > -0.005 && ppm < 0.005) ppm = 0
      printf "| %s | %.2f | %.1f | %.1f | %s | %s |\n", $1, ppm, $3, $4, db($5), db($6) }'
}

# row NAME COMMAND...: COMMAND turns IN into OUT (the words IN and OUT stand
# for the files); prints the measures of the three tones, tab-separated.
row() {
  local name=$1; shift
  local ppm s1 s10 alias all
  for f in 1000 10000 23000; do
    local cmd=()
    for a in "$@"; do
      case $a in IN) cmd+=("$work/t$f.wav") ;; OUT) cmd+=("$work/o$f.wav") ;; *) cmd+=("$a") ;; esac
    done
    "${cmd[@]}" >/dev/null 2>"$work/err" || { echo "$name failed: $(cat "$work/err")" >&2; return 0; }
  done
  ppm=$("$tool" measure "$work/o1000.wav" 1000 | field freq-error-ppm)
  s1=$("$tool" measure "$work/o1000.wav" 1000 | field sinad-db)
  s10=$("$tool" measure "$work/o10000.wav" 10000 | field sinad-db)
  alias=$("$tool" measure "$work/o23000.wav" 21100 | field level-dbfs)
  all=$("$tool" measure "$work/o23000.wav" 21100 | field rms-dbfs)
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$ppm" "$s1" "$s10" "$alias" "$all"
}

echo "tones at $level dBFS, 48,000 Hz to 44,100 Hz, 16-bit files"
echo "| converter | pitch error (ppm) | SINAD 1 kHz (dB) | SINAD 10 kHz (dB) | 23 kHz alias at 21.1 kHz (dB) | 23 kHz, all output (dB) |"
echo "|---|---|---|---|---|---|"
in1=$("$tool" measure "$work/t1000.wav" 1000 | field sinad-db)
in10=$("$tool" measure "$work/t10000.wav" 10000 | field sinad-db)
printf '| the 16-bit input itself | | %.1f | %.1f | | |\n' "$in1" "$in10"
{
  for m in linear small large; do
    row "resample_file --method $m" "$resample" --method $m IN OUT
    [ $m = linear ] || row "resample_file --method $m --interp" "$resample" --method $m --interp IN OUT
  done
  [ $have_src = 0 ] || row "sndfile-resample -c 2" sndfile-resample -to 44100 -c 2 IN OUT
  [ $have_sox = 0 ] || row "sox rate -h" sox IN OUT rate -h 44100
  [ $have_sox = 0 ] || row "sox -D rate -h (no dither)" sox -D IN OUT rate -h 44100
} | table
