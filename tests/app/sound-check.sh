#!/bin/sh
# The sound of level 1 played headless with its solution (tests/app/sound.cmake):
#   sound-check.sh LIFELINES DATA_DIR SOLUTION
# The play must clear, with as many arrival chimes as runners came home and one clear sting,
# all read from the play's own summary. Its --audio-out WAV (measured with sox) must be as long
# as the play, not silent, and clearly louder where the first chime and the clear sting start
# than the music alone before any runner came home. Prints the levels and the runners home, or
# what is wrong (and exits 1).
set -e
lifelines=$1
data=$2
solution=$3
mkdir -p "$data"
wav="$data/level1.wav"
out=$("$lifelines" --data-dir "$data/level1" play --headless --level 1 --replay "$solution" \
  --audio-out "$wav")
field() { printf '%s' "$out" | sed -n "s/$1/\1/p"; }
result=$(field '.*"result":"\([a-z]*\)".*')
frames=$(field '^{[^{]*"frames":\([0-9][0-9]*\),.*')
home=$(field '.*"m_goalHumanList":\([0-9][0-9]*\).*')
chimes=$(field '.*"sounds":{[^}]*"Arrival":\([0-9][0-9]*\).*')
stings=$(field '.*"sounds":{[^}]*"Clear":\([0-9][0-9]*\).*')
clearAt=$(field '.*"Clear":{"first":\([0-9][0-9]*\).*')
firstHome=$(field '.*"Arrival":{"first":\([0-9][0-9]*\).*')
[ "$result" = clear ] || { echo "level 1 did not clear: $out"; exit 1; }
[ "${home:-0}" -gt 0 ] && [ "$chimes" = "$home" ] ||
  { echo "${home:-no} runners home but ${chimes:-no} arrival chimes: $out"; exit 1; }
[ "$stings" = 1 ] || { echo "clear stings: ${stings:-none}: $out"; exit 1; }

# RMS level of DURATION seconds from START.
rms() { sox "$wav" -n trim "$1" "$2" stat 2>&1 | awk '/^RMS +amplitude/ {print $3}'; }
seconds() { awk -v f="$1" -v d="$2" 'BEGIN {printf "%.3f", f / 60 + d}'; }
length=$(sox --i -D "$wav")
all=$(rms 0 "$length")
# The background: the music alone, from after the first stroke until just before the first
# runner comes home (arrivals may crowd right up to the clear, so nothing later is quiet).
home1=$(seconds "$firstHome" 0)
calm=$(awk -v t="$home1" 'BEGIN {d = t - 0.2 - 0.6; if (d < 0.3) d = t - 0.05; printf "%.3f", d}')
calmFrom=$(awk -v t="$home1" -v d="$calm" 'BEGIN {printf "%.3f", t - 0.2 - d < 0 ? 0 : t - 0.2 - d}')
background=$(rms "$calmFrom" "$calm")
chime=$(rms "$home1" 0.3)
sting=$(rms "$(seconds "$clearAt" 0)" 0.5)
awk -v l="$length" -v f="$frames" -v all="$all" -v b="$background" -v c="$chime" \
    -v s="$sting" 'BEGIN {
  ok = 1
  if (l < f / 60 - 0.02 || l > f / 60 + 0.02) { print "a WAV of " l " s for " f " frames"; ok = 0 }
  if (all < 0.01) { print "the WAV is silent (RMS " all ")"; ok = 0 }
  if (c < 1.5 * b) { print "no louder at the first chime: " c " against " b " of music"; ok = 0 }
  if (s < 1.5 * b) { print "no louder at the clear sting: " s " against " b " of music"; ok = 0 }
  if (ok) printf "music %.3f, first chime %.3f, clear sting %.3f\n", b, c, s
  exit !ok }'
echo "home $home"
