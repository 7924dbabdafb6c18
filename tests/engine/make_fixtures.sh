#!/usr/bin/env bash
# Generates the audio fixtures of the engine tests into the folder given (created if needed).
# Every file comes from ffmpeg's or sox's own generators; nothing is copied from elsewhere.
# Re-running is cheap: a folder that already holds the marker of this version of the script is left
# alone; a changed script makes the set again.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"
mkdir -p "$out"
cd "$out"
# Test processes start in parallel: one generates, the others wait for it.
exec 9>"$out/.lock"
flock 9
marker=".complete-$(cat "$here/make_fixtures.sh" "$here/damage_ogg_packets.py" | sha1sum | cut -c1-12)"
[ -f "$marker" ] && exit 0

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
# The test tone: 440 Hz at half scale in both channels.
tone() { echo "aevalsrc=0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t):sample_rate=$1:duration=$2"; }

ff -f lavfi -i "$(tone 44100 2)" -c:a pcm_s16le tone_44100_s16.wav
ff -f lavfi -i "$(tone 44100 2)" -c:a pcm_s24le tone_44100_s24.wav
ff -f lavfi -i "$(tone 44100 2)" -c:a pcm_f32le tone_44100_f32.wav
ff -f lavfi -i "$(tone 44100 2)" -c:a flac -sample_fmt s16 tone_44100_16.flac
ff -f lavfi -i "$(tone 96000 2)" -c:a flac -sample_fmt s32 -bits_per_raw_sample 24 tone_96000_24.flac
ff -f lavfi -i "$(tone 44100 2)" -c:a libmp3lame -b:a 192k tone_44100.mp3
ff -f lavfi -i "aevalsrc=0.5*sin(2*PI*440*t):sample_rate=44100:duration=2" -c:a libmp3lame -b:a 96k tone_mono.mp3
ff -f lavfi -i "$(tone 44100 2)" -c:a libvorbis -q:a 5 tone_44100.ogg
ff -f lavfi -i "$(tone 48000 2)" -c:a libopus -b:a 128k tone_48000.opus
ff -f lavfi -i "$(tone 44100 2)" -c:a aac -b:a 192k tone_44100.m4a
for rate in 48000 88200 96000 192000 352800; do
  ff -f lavfi -i "$(tone "$rate" 1)" -c:a pcm_s24le "tone_${rate}.wav"
done

# 5.1: 440 Hz in front left only, 1 kHz in the centre only, the other channels silent.
ff -f lavfi -i "aevalsrc=0.5*sin(2*PI*440*t)|0|0.5*sin(2*PI*1000*t)|0|0|0:channel_layout=5.1:sample_rate=48000:duration=2" \
   -c:a flac surround_51.flac

# A DTS stream stored as the data of a 16-bit PCM WAV file (as DTS CDs are ripped), with
# a few zero words before the first frame.
ff -f lavfi -i "$(tone 44100 2)" -ac 2 -c:a dca -strict -2 -f dts raw.dts
{ head -c 64 /dev/zero; cat raw.dts; } > raw_padded.dts
ff -f s16le -ar 44100 -ac 2 -i raw_padded.dts -c:a copy dts_in.wav
rm -f raw.dts raw_padded.dts

# A level ramp from 0 to 0.5 over 20 s: the value of a sample tells where it sits.
ff -f lavfi -i "aevalsrc=t/40|t/40:sample_rate=44100:duration=20" -ac 2 -c:a pcm_s24le ramp_20s.wav
ff -f lavfi -i "aevalsrc=t/40|t/40:sample_rate=44100:duration=20" -ac 2 -c:a flac -sample_fmt s32 ramp_20s.flac
ff -f lavfi -i "aevalsrc=t/40|t/40:sample_rate=44100:duration=20" -ac 2 -c:a libmp3lame -b:a 192k ramp_20s.mp3

# FLAC written to a pipe: no length in the header and no bit rate.
ff -f lavfi -i "$(tone 44100 3)" -f flac - > no_length.flac

# Ogg Vorbis whose first packet that carries sound is damaged (FFmpeg's decoder: "Not a Vorbis I
# audio packet"), and one whose every such packet is. Packets 0-2 are the headers and packet 3
# only primes the decoder.
python3 "$here/damage_ogg_packets.py" tone_44100.ogg first_packet_damaged.ogg 4 1
python3 "$here/damage_ogg_packets.py" tone_44100.ogg every_packet_damaged.ogg 4 100000

# Broken inputs.
: > empty.wav
head -c 4096 /dev/urandom > garbage.mp3
head -c 30 tone_44100_16.flac > truncated.flac
# Sox's generator as a second source: a one-second 1 kHz mono tone at 22.05 kHz.
sox -n -r 22050 -c 1 -b 16 sox_1k_mono.wav synth 1 sine 1000 vol 0.5

touch "$marker"
