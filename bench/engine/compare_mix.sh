#!/usr/bin/env bash
# Side-by-side speed of mix_files and sox on the same 32 stereo files, at
# 22,050 Hz (each converted: sox with rate -h, mix_files with the large
# filter) and at 44,100 Hz (no conversion), for tracks of each length given:
# whole processes with their children, user + system CPU seconds to the
# microsecond (bench/tools/cputime), the median of RUNS runs. The default
# lengths keep every run above a second.
#   bench/engine/compare_mix.sh [BUILD_DIR] [RUNS] [SECONDS...]   (default 7 runs, 240 and 600 seconds)
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-7}
shift $(($# < 2 ? $# : 2))
lengths=("$@")
[ ${#lengths[@]} -gt 0 ] || lengths=(240 600)
here=$(dirname "$(realpath "$0")")
cputime=$build/bench/tools/cputime
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

have_sox=1
command -v sox >/dev/null || { have_sox=0; echo "sox not found (package sox): its comparison is skipped"; }

cpu() {  # user + system seconds of one command and its children, to the microsecond
  "$cputime" -o "$work/time" "$@" >/dev/null 2>&1
  awk '{printf "%.3f", $1}' "$work/time"
}
median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "n/a" }'; }

echo "cpu: $(lscpu | sed -n 's/^Model name: *//p' | head -1); 32 stereo tracks, median of $runs runs"
for seconds in "${lengths[@]}"; do
  for i in $(seq 1 32); do
    python3 "$here/make_test_wav.py" "$work/a44_$i.wav" 44100 "$seconds" "$i" 0.03
    python3 "$here/make_test_wav.py" "$work/a22_$i.wav" 22050 "$seconds" "$i" 0.03
  done
  echo "${seconds} s, mix_files $(cd "$build/run" && "$build/bench/engine/mix_files" --method large --out "$work/mix22.wav" "$work"/a22_*.wav | sed -n 's/.*\(loop: .*\)/\1/p')"
  converted=()
  for i in $(seq 1 32); do converted+=("|sox $work/a22_$i.wav -p rate -h 44100"); done
  sox22=""; sox44=""; mix22=""; mix44=""
  for _ in $(seq "$runs"); do
    if [ $have_sox = 1 ]; then
      sox22+=" $(cpu sox -D -m "${converted[@]}" "$work/sox22.wav")"
      sox44+=" $(cpu sox -D -m "$work"/a44_*.wav "$work/sox44.wav")"
    fi
    mix22+=" $(cd "$build/run" && cpu "$build/bench/engine/mix_files" --method large --out "$work/mix22.wav" "$work"/a22_*.wav)"
    mix44+=" $(cd "$build/run" && cpu "$build/bench/engine/mix_files" --method large --out "$work/mix44.wav" "$work"/a44_*.wav)"
  done
  mix22=$(echo "$mix22" | median); mix44=$(echo "$mix44" | median)
  if [ $have_sox = 1 ]; then
    sox22=$(echo "$sox22" | median); sox44=$(echo "$sox44" | median)
    echo "${seconds} s, 22,050 Hz: sox -D -m with rate -h $sox22 s, mix_files --method large $mix22 s:" \
         "mix_files $(ratio "$sox22" "$mix22") times as fast"
    echo "${seconds} s, 44,100 Hz: sox -D -m $sox44 s, mix_files $mix44 s: mix_files $(ratio "$sox44" "$mix44") times as fast"
  else
    echo "${seconds} s, 22,050 Hz: mix_files --method large $mix22 s"
    echo "${seconds} s, 44,100 Hz: mix_files $mix44 s"
  fi
done
