#!/usr/bin/env bash
# Side-by-side speed of resample_file and two other converters on one stereo
# file at each input rate the engine meets, converted to 44,100 Hz: whole
# processes, user + system CPU seconds to the microsecond (bench/tools/cputime),
# the median of RUNS runs; the default length keeps each run above a second.
#   bench/engine/compare_converters.sh [BUILD_DIR] [SECONDS] [RUNS] [RATES...]
# A peer that is not installed (sndfile-resample from samplerate-programs,
# sox) is reported and its comparisons are left out.
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-3600}
runs=${3:-5}
shift $(($# < 3 ? $# : 3))
rates=("$@")
[ ${#rates[@]} -gt 0 ] || rates=(8000 11025 16000 22050 32000 48000)
here=$(dirname "$(realpath "$0")")
cputime=$build/bench/tools/cputime
tool=$build/bench/engine/resample_file
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

have_src=1; have_sox=1
command -v sndfile-resample >/dev/null || { have_src=0; echo "sndfile-resample not found (package samplerate-programs): its comparison is skipped"; }
command -v sox >/dev/null || { have_sox=0; echo "sox not found (package sox): its comparison is skipped"; }

cpu() {  # user + system seconds of one command, to the microsecond
  "$cputime" -o "$work/time" "$@" >/dev/null 2>&1
  awk '{printf "%.3f", $1}' "$work/time"
}
median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "n/a" }'; }

echo "cpu: $(lscpu | sed -n 's/^Model name: *//p' | head -1); ${seconds}-second stereo file per rate, median of $runs runs"
for rate in "${rates[@]}"; do
  python3 "$here/make_test_wav.py" "$work/in.wav" "$rate" "$seconds" 1
  echo "$rate Hz: $("$tool" --method large "$work/in.wav" "$work/large.wav" | sed -n 's/.*\(loop: .*\)/large \1/p');" \
       "$("$tool" --method small "$work/in.wav" "$work/small.wav" | sed -n 's/.*\(loop: .*\)/small \1/p')"
  large=""; small=""; src=""; soxr=""
  for _ in $(seq "$runs"); do
    large+=" $(cpu "$tool" --method large "$work/in.wav" "$work/large.wav")"
    small+=" $(cpu "$tool" --method small "$work/in.wav" "$work/small.wav")"
    [ $have_src = 0 ] || src+=" $(cpu sndfile-resample -to 44100 -c 2 "$work/in.wav" "$work/src.wav")"
    [ $have_sox = 0 ] || soxr+=" $(cpu sox "$work/in.wav" "$work/sox.wav" rate -h 44100)"
  done
  large=$(echo "$large" | median); small=$(echo "$small" | median)
  line="$rate Hz: large $large s, small $small s"
  [ $have_src = 0 ] || { src=$(echo "$src" | median); line+=", sndfile-resample -c 2 $src s"; }
  [ $have_sox = 0 ] || { soxr=$(echo "$soxr" | median); line+=", sox rate -h $soxr s"; }
  echo "$line"
  line="$rate Hz:"
  [ $have_src = 0 ] || line+=" large $(ratio "$src" "$large") times as fast as sndfile-resample -c 2;"
  [ $have_sox = 0 ] || line+=" small $(ratio "$soxr" "$small") times as fast as sox rate -h;"
  echo "$line small $(ratio "$large" "$small") times as fast as large"
done
