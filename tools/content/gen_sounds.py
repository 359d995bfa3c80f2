"""Synthesises the game's nine sound clips.

    gen_sounds.py OUT_DIR [NAME ...]

Writes Sounds/<name>.wav under OUT_DIR: 44.1 kHz, 16-bit; mono effects peaking at -3 dBFS,
and a stereo music loop (48 s, 80 BPM) that is circular by construction: every note tail and
the reverb wrap around the end, so the last sample runs straight into the first. The music
is written as Sounds/music.ogg (Ogg Vorbis, encoded by sox from the same PCM).
Deterministic: the noise comes from fixed seeds.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

import manifest

SR = 44100
PEAK_EFFECTS = 10 ** (-3 / 20)


# ---- building blocks ---------------------------------------------------------------------
def t_axis(seconds):
    return np.arange(int(seconds * SR)) / SR


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def noise(n, seed):
    return np.random.default_rng(seed).standard_normal(n)


def spectral_filter(x, response):
    """Filters x by a zero-phase magnitude response(freqs in Hz) -> gain, via one FFT."""
    n = len(x)
    spec = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1 / SR)
    return np.fft.irfft(spec * response(f), n)


def lowpass(x, fc, order=2):
    return spectral_filter(x, lambda f: 1 / np.sqrt(1 + (f / fc) ** (2 * order)))


def highpass(x, fc, order=2):
    return spectral_filter(x, lambda f: 1 / np.sqrt(1 + (fc / np.maximum(f, 1e-3)) ** (2 * order)))


def bandpass(x, fc, q):
    return spectral_filter(x, lambda f: 1 / (1 + (q * (f / fc - fc / np.maximum(f, 1e-3))) ** 2))


def env_ad(t, attack, decay):
    """Linear attack then exponential decay with time constant `decay`."""
    a = np.clip(t / max(attack, 1e-6), 0, 1)
    return a * np.exp(-np.maximum(t - attack, 0) / decay)


def fade_edges(x, fade_in=0.002, fade_out=0.01):
    """Ramps the ends so a clip starts and stops at silence (no click)."""
    x = x.copy()
    n_in, n_out = int(fade_in * SR), int(fade_out * SR)
    if n_in:
        x[:n_in] *= np.linspace(0, 1, n_in)
    if n_out:
        x[-n_out:] *= np.linspace(1, 0, n_out) ** 2
    return x


def swept_sine(t, f0, f1, tau):
    """Sine whose frequency glides exponentially from f0 to f1 with time constant tau."""
    f = f1 + (f0 - f1) * np.exp(-t / tau)
    return np.sin(2 * np.pi * np.cumsum(f) / SR)


def normalise(x, peak):
    m = np.max(np.abs(x))
    return x if m == 0 else x * (peak / m)


def partials(t, f0, spec):
    """Sum of sine partials: spec is a list of (ratio, amplitude, decay seconds)."""
    out = np.zeros_like(t)
    for ratio, amp, decay in spec:
        out += amp * np.sin(2 * np.pi * f0 * ratio * t) * np.exp(-t / decay)
    return out


# ---- effects -----------------------------------------------------------------------------
def btn():
    # A soft rounded pop: a quick downward glide, no hard transient.
    t = t_axis(0.11)
    body = swept_sine(t, 1100, 420, 0.012) * env_ad(t, 0.0015, 0.02)
    air = lowpass(noise(len(t), 1), 3000) * env_ad(t, 0.0005, 0.004) * 0.15
    return fade_edges(body + air, 0.0005, 0.02)


def place_dice():
    # Wood block: inharmonic, quickly damped partials over a low knock.
    t = t_axis(0.22)
    f0 = 540
    tone = partials(t, f0, [(1.0, 1.0, 0.045), (2.32, 0.45, 0.025), (4.1, 0.22, 0.012),
                            (6.3, 0.08, 0.006)])
    knock = np.sin(2 * np.pi * 150 * t) * env_ad(t, 0.001, 0.03) * 0.6
    hit = bandpass(noise(len(t), 2), 2400, 1.4) * env_ad(t, 0.0003, 0.005) * 0.9
    x = (tone + knock) * env_ad(t, 0.0008, 1.0) + hit
    return fade_edges(x, 0.0003, 0.03)


def merg():
    # A bright chime (E6) with a softer fifth above; tonal, so the pitch steps read as steps.
    t = t_axis(0.9)
    f0 = midi_hz(88)
    bell = partials(t, f0, [(1.0, 1.0, 0.32), (2.0, 0.35, 0.18), (3.01, 0.16, 0.1),
                            (4.17, 0.08, 0.06), (0.5, 0.18, 0.4)])
    fifth = partials(t, f0 * 1.5, [(1.0, 0.35, 0.22), (2.0, 0.1, 0.1)])
    fifth = np.concatenate([np.zeros(int(0.045 * SR)), fifth])[:len(t)]
    x = (bell + fifth) * np.clip(t / 0.002, 0, 1)
    return fade_edges(lowpass(x, 9000), 0.0005, 0.05)


def bomb():
    t = t_axis(1.6)
    thump = swept_sine(t, 140, 38, 0.09) * env_ad(t, 0.003, 0.28)
    n = noise(len(t), 3)
    # Crackle that darkens as it fades: mix a bright and a dark band by time.
    bright = lowpass(n, 3500) * env_ad(t, 0.001, 0.08)
    dark = lowpass(n, 420) * env_ad(t, 0.01, 0.55)
    x = 0.9 * thump + 0.6 * bright + 1.4 * dark
    x = np.tanh(1.6 * x) / np.tanh(1.6)
    return fade_edges(x, 0.001, 0.25)


def time_varying_band(x, centres, q, frame=2048):
    """Band-pass whose centre moves: overlap-added frames, each filtered at its own centre."""
    hop = frame // 4
    win = np.hanning(frame)
    out = np.zeros(len(x) + frame)
    norm = np.zeros(len(x) + frame)
    f = np.fft.rfftfreq(frame, 1 / SR)
    padded = np.concatenate([x, np.zeros(frame)])
    for start in range(0, len(x), hop):
        fc = centres[min(start + frame // 2, len(x) - 1)]
        seg = padded[start:start + frame] * win
        resp = 1 / (1 + (q * (f / fc - fc / np.maximum(f, 1e-3))) ** 2)
        out[start:start + frame] += np.fft.irfft(np.fft.rfft(seg) * resp, frame) * win
        norm[start:start + frame] += win ** 2
    return (out / np.maximum(norm, 1e-6))[:len(x)]


def jet():
    # A whoosh: noise through a band that sweeps up and back, swelling and fading.
    dur = 1.1
    t = t_axis(dur)
    centre = 350 * (7.0 ** np.sin(np.pi * np.clip(t / 0.85, 0, 1)))
    x = time_varying_band(noise(len(t), 4), centre, 1.2)
    swell = np.sin(np.pi * np.clip(t / dur, 0, 1)) ** 1.5 * (1 - 0.35 * t / dur)
    rumble = lowpass(noise(len(t), 5), 160) * swell * 2.0
    return fade_edges(x * swell + rumble, 0.01, 0.1)


def timer_tick():
    # A clock tick: a tiny bright click with a short wooden ring under it.
    t = t_axis(0.09)
    click = highpass(noise(len(t), 6), 2500) * env_ad(t, 0.0002, 0.0025)
    ring = partials(t, 2100, [(1.0, 0.6, 0.012), (1.47, 0.3, 0.008)])
    low = np.sin(2 * np.pi * 700 * t) * env_ad(t, 0.0005, 0.014) * 0.5
    return fade_edges(click + ring + low, 0.0002, 0.02)


def soft_brass(t, f, length, vib=0.0):
    """A warm, slightly brassy tone: harmonics falling off as 1/k^1.3, a soft attack."""
    phase = 2 * np.pi * f * t
    if vib:
        phase += vib * np.sin(2 * np.pi * 5.5 * t) * np.clip((t - 0.15) / 0.2, 0, 1)
    x = sum(np.sin(k * phase) / k ** 1.5 for k in range(1, 7))
    attack = np.clip(t / 0.02, 0, 1)
    release = np.clip((length - t) / 0.08, 0, 1)
    return x * attack * release * np.exp(-t / (length * 1.6))


def place(out, x, at):
    i = int(at * SR)
    end = min(len(out), i + len(x))
    out[i:end] += x[:end - i]


def new_record():
    # Rising arpeggio C5 E5 G5 and a held C6 with vibrato, with a sparkle on top.
    total = t_axis(1.6)
    out = np.zeros_like(total)
    notes = [(72, 0.0, 0.16), (76, 0.11, 0.16), (79, 0.22, 0.16), (84, 0.33, 1.1)]
    for m, at, length in notes:
        t = t_axis(length)
        place(out, soft_brass(t, midi_hz(m), length, vib=0.004 if length > 1 else 0), at)
        place(out, 0.5 * soft_brass(t, midi_hz(m - 12), length), at)
    sparkle_t = t_axis(1.0)
    place(out, 0.25 * partials(sparkle_t, midi_hz(96), [(1, 1, 0.2), (2.0, 0.3, 0.1)]), 0.36)
    out = lowpass(out, 4500)
    return fade_edges(out, 0.001, 0.1)


def lose():
    # A gentle descending phrase, G4 E4 C4 and a drooping B3, on a soft round tone.
    total = t_axis(2.0)
    out = np.zeros_like(total)
    for m, at, length, droop in [(67, 0.0, 0.3, 0), (64, 0.28, 0.3, 0), (60, 0.56, 0.32, 0),
                                 (59, 0.86, 1.05, 1)]:
        t = t_axis(length)
        f = midi_hz(m) * (1 - 0.03 * droop * np.clip((t - 0.3) / 0.7, 0, 1))
        phase = 2 * np.pi * np.cumsum(f) / SR
        tone = np.sin(phase) + 0.3 * np.sin(2 * phase) + 0.12 * np.sin(3 * phase)
        env = np.clip(t / 0.02, 0, 1) * np.clip((length - t) / 0.1, 0, 1) * np.exp(-t / 0.9)
        place(out, tone * env, at)
    return fade_edges(lowpass(out, 3000), 0.001, 0.15)


# ---- music -------------------------------------------------------------------------------
BPM = 80
BEAT = 60 / BPM
BAR = 4 * BEAT
BARS = 16
LOOP = BARS * BAR  # 48 s

# Two-bar chords (midi notes), a calm I - vi - IV - V in C with sevenths, twice.
CHORDS = [[48, 55, 64, 67], [45, 52, 60, 67], [41, 53, 57, 64], [43, 50, 59, 65]] * 2
# Melody: (bar, beat, midi, beats). Mostly chord tones of a C major pentatonic line.
MELODY = [
    (0, 0, 76, 1.5), (0, 1.5, 79, 0.5), (0, 2, 76, 1), (0, 3, 74, 1), (1, 0, 72, 3),
    (2, 0, 72, 1.5), (2, 1.5, 74, 0.5), (2, 2, 76, 1), (2, 3, 79, 1), (3, 0, 76, 3),
    (4, 0, 77, 1.5), (4, 1.5, 76, 0.5), (4, 2, 74, 1), (4, 3, 72, 1), (5, 0, 69, 3),
    (6, 0, 71, 1), (6, 1, 74, 1), (6, 2, 79, 2), (7, 0, 77, 2), (7, 2, 74, 2),
    (8, 0, 79, 1.5), (8, 1.5, 81, 0.5), (8, 2, 79, 1), (8, 3, 76, 1), (9, 0, 76, 3),
    (10, 0, 76, 1), (10, 1, 79, 1), (10, 2, 81, 1), (10, 3, 79, 1), (11, 0, 76, 3),
    (12, 0, 77, 1.5), (12, 1.5, 81, 0.5), (12, 2, 79, 1), (12, 3, 77, 1), (13, 0, 76, 3),
    (14, 0, 74, 1.5), (14, 1.5, 76, 0.5), (14, 2, 74, 1), (14, 3, 71, 1), (15, 0, 74, 2),
]


def add_circular(buf, x, at):
    """Adds x into the loop buffer at time `at`, wrapping what runs past the end."""
    n = len(buf)
    i = int(round(at * SR)) % n
    while len(x):
        take = min(len(x), n - i)
        buf[i:i + take] += x[:take]
        x = x[take:]
        i = 0


def pad_note(m, length, seed):
    t = t_axis(length + 1.6)
    rng = np.random.default_rng(seed)
    f = midi_hz(m)
    left = np.zeros_like(t)
    right = np.zeros_like(t)
    for k, cents in enumerate((-5, 0, 5)):
        ph = rng.uniform(0, 2 * np.pi)
        fk = f * 2 ** (cents / 1200)
        v = np.sin(2 * np.pi * fk * t + ph) + 0.18 * np.sin(4 * np.pi * fk * t + ph)
        pan = (k - 1) * 0.6
        left += v * (1 - pan) / 2
        right += v * (1 + pan) / 2
    env = np.clip(t / 0.9, 0, 1) ** 2 * np.clip((length + 1.6 - t) / 1.6, 0, 1) ** 2
    swell = 1 + 0.08 * np.sin(2 * np.pi * t / length)
    return left * env * swell, right * env * swell


def keys_note(m, length):
    """A soft electric-piano-like note: sine with a fading second partial and slow tremolo."""
    t = t_axis(length + 1.2)
    f = midi_hz(m)
    x = (np.sin(2 * np.pi * f * t) + 0.35 * np.sin(4 * np.pi * f * t) * np.exp(-t / 0.25)
         + 0.08 * np.sin(6 * np.pi * f * t) * np.exp(-t / 0.12))
    env = np.clip(t / 0.012, 0, 1) * np.exp(-t / 1.1)
    env *= np.clip((length + 1.2 - t) / 1.2, 0, 1)
    return x * env * (1 + 0.05 * np.sin(2 * np.pi * 4.2 * t))


def bass_note(m, length):
    t = t_axis(length + 0.3)
    f = midi_hz(m)
    x = np.sin(2 * np.pi * f * t) + 0.15 * np.sin(4 * np.pi * f * t)
    env = np.clip(t / 0.03, 0, 1) * np.exp(-t / 1.4) * np.clip((length + 0.3 - t) / 0.3, 0, 1)
    return x * env


def circular_reverb(x, seconds, seed):
    """Convolves the loop circularly with a decaying, darkening noise tail."""
    n = len(x)
    t = t_axis(seconds)
    ir = noise(len(t), seed) * np.exp(-t / (seconds / 5))
    ir = lowpass(ir, 3500)
    ir /= np.sqrt(np.sum(ir ** 2))
    ir_full = np.zeros(n)
    ir_full[:len(ir)] = ir
    return np.fft.irfft(np.fft.rfft(x) * np.fft.rfft(ir_full), n)


def music():
    n = int(round(LOOP * SR))
    left, right = np.zeros(n), np.zeros(n)
    for k, chord in enumerate(CHORDS):
        at = k * 2 * BAR
        for j, m in enumerate(chord):
            pl, pr = pad_note(m, 2 * BAR, seed=100 + k * 10 + j)
            add_circular(left, 0.11 * pl, at)
            add_circular(right, 0.11 * pr, at)
        root = chord[0] - 12 if chord[0] >= 45 else chord[0]
        for beat, length in ((0, 2.5), (2.5, 1.5), (4, 2.5), (6.5, 1.5)):
            b = bass_note(root if beat % 4 < 2 else root + 7, length * BEAT)
            add_circular(left, 0.16 * b, at + beat * BEAT)
            add_circular(right, 0.16 * b, at + beat * BEAT)
    for bar, beat, m, beats in MELODY:
        x = keys_note(m, beats * BEAT)
        at = bar * BAR + beat * BEAT
        add_circular(left, 0.12 * x, at)
        add_circular(right, 0.12 * x * 0.9, at)
        # A quiet echo a dotted eighth later, on the other side.
        add_circular(right, 0.035 * x, at + 0.75 * BEAT)
        add_circular(left, 0.025 * x, at + 1.5 * BEAT)
    wet_l = circular_reverb(left, 2.4, 7)
    wet_r = circular_reverb(right, 2.4, 8)
    left = lowpass(left + 0.5 * wet_l, 5000)
    right = lowpass(right + 0.5 * wet_r, 5000)
    stereo = np.stack([left, right], axis=1)
    # The random voice phases leave one side a little louder; even them out.
    rms = np.sqrt(np.mean(stereo ** 2, axis=0))
    stereo *= rms.mean() / rms
    # Start the file where both channels cross zero together, so the very first play has no
    # click either; rotating a circular signal keeps the loop seamless.
    stereo = np.roll(stereo, -quiet_crossing(stereo), axis=0)
    # About -17 LUFS: a calm bed under the effects, which peak at -3 dBFS.
    stereo *= 10 ** ((-17 - loudness(stereo)) / 20)
    peak = np.max(np.abs(stereo))
    if peak > 10 ** (-4 / 20):
        stereo *= 10 ** (-4 / 20) / peak
    return stereo


def loudness(stereo):
    """Integrated loudness in LUFS of a steady signal: K-weighting (a +4 dB shelf above about
    1.5 kHz and a 38 Hz high-pass) and the channel sum of mean squares; no gating needed."""
    def k_weight(x):
        def resp(f):
            shelf = 10 ** (4 / 20 * (1 / (1 + (1500 / np.maximum(f, 1e-3)) ** 2)))
            return shelf / np.sqrt(1 + (38 / np.maximum(f, 1e-3)) ** 4)
        return spectral_filter(x, resp)
    power = sum(np.mean(k_weight(stereo[:, c]) ** 2) for c in range(stereo.shape[1]))
    return -0.691 + 10 * np.log10(power)


def quiet_crossing(stereo, search=0.05):
    m = int(search * SR)
    l, r = stereo[:m, 0], stereo[:m, 1]
    crossing = (np.sign(l[:-1]) != np.sign(l[1:]))
    score = np.abs(l[:-1]) + np.abs(r[:-1]) + np.where(crossing, 0, 1.0)
    return int(np.argmin(score))


# ---- output ------------------------------------------------------------------------------
EFFECTS = {"btn": btn, "placeDice": place_dice, "merg": merg, "bomb": bomb, "jet": jet,
           "timerTick": timer_tick, "newRecord": new_record, "lose": lose}


def write_wav(path, data):
    data = np.asarray(data)
    channels = 1 if data.ndim == 1 else data.shape[1]
    pcm = np.clip(np.round(data * 32767), -32768, 32767).astype("<i2")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


# Vorbis quality (sox's -C, -1 .. 10). At 4 the encoder spends about 48 kbit/s on this
# music (it has nothing above about 3 kHz): 0.29 MB for the 48 s loop.
VORBIS_QUALITY = 4


def write_ogg(path, data):
    """Encodes the PCM with sox into Ogg Vorbis (the same length to the sample)."""
    sox = shutil.which("sox")
    if not sox:
        sys.exit("gen_sounds.py: sox is needed to encode the music (tools/setup-deps.sh installs it)")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory(dir=os.path.dirname(path)) as tmp:
        pcm = os.path.join(tmp, "pcm.wav")
        write_wav(pcm, data)
        out = os.path.join(tmp, "out.ogg")
        done = subprocess.run([sox, "-q", pcm, "-C", str(VORBIS_QUALITY), out], capture_output=True, text=True)
        if done.returncode != 0 or not os.path.isfile(out):
            sys.exit(f"gen_sounds.py: sox could not encode {path}: {done.stderr.strip()}")
        os.replace(out, path)


def render(name):
    if name == "music":
        return music()
    x = EFFECTS[name]()
    x = x - np.mean(x)
    return fade_edges(normalise(x, PEAK_EFFECTS), 0.0003, 0.003)


def main(out_dir, names):
    for name in names:
        path = os.path.join(out_dir, manifest.sound_file(name))
        if path.endswith(".ogg"):
            write_ogg(path, render(name))
            # An older build's PCM copy would be found first (and packed into the web data).
            stale = path[: -len(".ogg")] + ".wav"
            if os.path.exists(stale):
                os.remove(stale)
        else:
            write_wav(path, render(name))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:] or manifest.SOUNDS)
