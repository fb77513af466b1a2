#!/usr/bin/env bash
# Side-by-side speed of mix_files and sox on the same 32 stereo files, at
# 22,050 Hz (each converted: sox with rate -h, mix_files with the large
# filter) and at 44,100 Hz (no conversion): bench/engine/compare_mix.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for i in $(seq 1 32); do
  sox -n -r 44100 -c 2 -b 16 "$work/a44_$i.wav" synth "$seconds" sine $((200 + 10 * i)) pinknoise gain -30
  sox "$work/a44_$i.wav" -r 22050 "$work/a22_$i.wav"
done

cpu() {  # user + system seconds of one command and its children
  /usr/bin/time -o "$work/time" -f "%U %S" "$@" >/dev/null 2>&1
  awk '{printf "%.3f", $1 + $2}' "$work/time"
}

converted=()
for i in $(seq 1 32); do converted+=("|sox $work/a22_$i.wav -p rate -h 44100"); done
sox22=$(cpu sox -D -m "${converted[@]}" "$work/sox22.wav")
sox44=$(cpu sox -D -m "$work"/a44_*.wav "$work/sox44.wav")
cd "$build/run"
mix22=$(cpu "$build/bench/engine/mix_files" --method large --out "$work/mix22.wav" "$work"/a22_*.wav)
mix44=$(cpu "$build/bench/engine/mix_files" --method large --out "$work/mix44.wav" "$work"/a44_*.wav)

echo "22,050 Hz: sox -D -m with rate -h $sox22 s, mix_files --method large $mix22 s"
echo "44,100 Hz: sox -D -m $sox44 s, mix_files --method large $mix44 s"
awk -v a="$sox22" -v b="$mix22" -v c="$sox44" -v d="$mix44" 'BEGIN {
  printf "22,050 Hz: mix_files %.1f times as fast\n", a / b
  printf "44,100 Hz: mix_files %.1f times as fast\n", c / d }'
