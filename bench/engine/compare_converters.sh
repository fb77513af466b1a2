#!/usr/bin/env bash
# Side-by-side speed of resample_file and two other converters on one
# 10-minute stereo 22,050 Hz file: bench/engine/compare_converters.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
tool=$build/bench/engine/resample_file
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sox -n -r 22050 -c 2 -b 16 "$work/in.wav" synth 600 pinknoise sine 440 gain -3

cpu() {  # user + system seconds of one command
  /usr/bin/time -o "$work/time" -f "%U %S" "$@" >/dev/null 2>&1
  awk '{printf "%.2f", $1 + $2}' "$work/time"
}

large=$(cpu "$tool" --method large "$work/in.wav" "$work/large.wav")
small=$(cpu "$tool" --method small "$work/in.wav" "$work/small.wav")
src=$(cpu sndfile-resample -to 44100 -c 2 "$work/in.wav" "$work/src.wav")
soxr=$(cpu sox "$work/in.wav" "$work/sox.wav" rate -h 44100)

echo "resample_file --method large: $large s"
echo "resample_file --method small: $small s"
echo "sndfile-resample -c 2:        $src s"
echo "sox rate -h:                  $soxr s"
awk -v l="$large" -v s="$small" -v r="$src" -v x="$soxr" 'BEGIN {
  printf "large vs sndfile-resample -c 2: %.1f times as fast\n", r / l
  printf "small vs sox rate -h:           %.1f times as fast\n", x / s }'
