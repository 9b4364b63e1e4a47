#!/usr/bin/env python3
"""Generate the dice collision clips packaged under resources/audio/.

zaratma/      a die landing on a felt-covered wooden table: a dull, low "tok"
zaradegince/  two resin dice striking each other: a bright, short "tick"
kart/         a drawn card: a paper swish ending in a soft snap on the cloth

Each clip is a physical-ish impact model: one or more short contact pulses
(with a little noise for the rough surface) drive a bank of two-pole
resonators, i.e. exponentially damped sinusoids.  Mode frequencies, decays,
gains and the bounce pattern are drawn per clip from a seeded generator, so
the output is the same on every run.

Output: 16-bit mono PCM WAV at 44100 Hz, peak at -3 dBFS, no DC, starting
and ending on exact silence.

Usage:  python3 tools/make_sounds.py [--out resources/audio]
Only the Python 3 standard library is used.
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 44100
PRE_ROLL = 8  # samples of silence before the first contact
PEAK_DBFS = -3.0
SEED = 20240611


# ---------------------------------------------------------------- filters

def biquad(samples, kind, freq, q=0.707):
    """RBJ cookbook low-/high-/band-pass, direct form I."""
    w = 2.0 * math.pi * freq / RATE
    cw, sw = math.cos(w), math.sin(w)
    alpha = sw / (2.0 * q)
    if kind == "low":
        b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
    elif kind == "high":
        b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
    elif kind == "band":
        b0, b1, b2 = alpha, 0.0, -alpha
    else:
        raise ValueError(kind)
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    out = [0.0] * len(samples)
    x1 = x2 = y1 = y2 = 0.0
    for i, x in enumerate(samples):
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out[i] = y
    return out


def resonator(excitation, freq, tau):
    """Two-pole resonator: its impulse response is exp(-t/tau) * sin(2 pi f t)."""
    w = 2.0 * math.pi * freq / RATE
    r = math.exp(-1.0 / (tau * RATE))
    c1, c2, g = 2.0 * r * math.cos(w), -r * r, math.sin(w)
    out = [0.0] * len(excitation)
    y1 = y2 = 0.0
    for i, x in enumerate(excitation):
        y = g * x + c1 * y1 + c2 * y2
        y2, y1 = y1, y
        out[i] = y
    return out


def dc_block(samples, corner=25.0):
    """One-pole high-pass; removes the slow drift that low modes leave."""
    r = math.exp(-2.0 * math.pi * corner / RATE)
    out = [0.0] * len(samples)
    x1 = y1 = 0.0
    for i, x in enumerate(samples):
        y = x - x1 + r * y1
        x1, y1 = x, y
        out[i] = y
    return out


# ---------------------------------------------------------------- impacts

def add_contact(buf, start, width_s, gain, noise_gain, noise_tau, rng):
    """Half-sine contact force plus a short decaying noise burst.

    A soft contact (felt) lasts longer, so its spectrum falls off sooner;
    a hard resin contact is only a few samples long and excites the highs.
    """
    width = max(2, int(round(width_s * RATE)))
    for k in range(width):
        idx = start + k
        if idx < len(buf):
            buf[idx] += gain * math.sin(math.pi * (k + 0.5) / width)
    n_noise = int(noise_tau * 6 * RATE)
    for k in range(n_noise):
        idx = start + k
        if idx < len(buf):
            buf[idx] += noise_gain * gain * rng.uniform(-1, 1) * math.exp(-k / (noise_tau * RATE))


def bounce_pattern(rng, kind, length):
    """(time in samples, relative strength) of each contact in the clip."""
    hits = [(0, 1.0)]
    if kind == "table":
        # A die often lands on an edge and slaps down on a face right after.
        if rng.random() < 0.6:
            hits.append((int(rng.uniform(0.018, 0.055) * RATE), rng.uniform(0.15, 0.45)))
            if rng.random() < 0.4:
                t = hits[-1][0] + int(rng.uniform(0.012, 0.03) * RATE)
                hits.append((t, rng.uniform(0.06, 0.18)))
    else:
        # Two dice chatter: one click, sometimes a fainter second contact.
        if rng.random() < 0.5:
            hits.append((int(rng.uniform(0.006, 0.022) * RATE), rng.uniform(0.2, 0.5)))
    return [(t, g) for t, g in hits if t < length * 0.4]


# ---------------------------------------------------------------- clip models

def table_clip(rng):
    """A die on felt over wood: low body thump plus damped modes 400-2500 Hz."""
    length = int(0.25 * RATE)
    contact_w = rng.uniform(0.0003, 0.0006)
    drive = [0.0] * length
    for t, g in bounce_pattern(rng, "table", length):
        add_contact(drive, t, contact_w * rng.uniform(0.85, 1.15), g,
                    noise_gain=0.35, noise_tau=rng.uniform(0.0015, 0.003), rng=rng)

    out = [0.0] * length
    # Table body: a couple of cycles of low thud, gone before it reads as a tone.
    thump_f = rng.uniform(150, 240)
    for i, v in enumerate(resonator(drive, thump_f, rng.uniform(0.005, 0.008))):
        out[i] += 0.5 * v
    # Wood/plastic modes; higher ones die faster, as in real damped plates.
    base = rng.uniform(420, 650)
    freqs = [base] + sorted(rng.uniform(700, 2500) for _ in range(rng.randint(4, 6)))
    for n, f in enumerate(freqs):
        tau = rng.uniform(0.008, 0.014) * (base / f) ** 0.6
        amp = rng.uniform(0.6, 1.0) / (1.0 + 0.3 * n)
        for i, v in enumerate(resonator(drive, f, tau)):
            out[i] += amp * v
    # Contact noise, muffled by the felt.
    noise = biquad(biquad(drive, "low", rng.uniform(1800, 2800)), "high", 300)
    noise_gain = rng.uniform(0.6, 1.0)
    for i, v in enumerate(noise):
        out[i] += noise_gain * v
    return out


def dice_clip(rng):
    """Resin on resin: short bright modes 2-7 kHz, very fast decay."""
    length = int(0.2 * RATE)
    drive = [0.0] * length
    for t, g in bounce_pattern(rng, "dice", length):
        add_contact(drive, t, rng.uniform(0.00007, 0.00013), g,
                    noise_gain=0.5, noise_tau=rng.uniform(0.0004, 0.0009), rng=rng)

    out = [0.0] * length
    freqs = sorted(rng.uniform(2000, 7000) for _ in range(rng.randint(4, 6)))
    for n, f in enumerate(freqs):
        tau = rng.uniform(0.004, 0.009) * (freqs[0] / f) ** 0.6
        amp = rng.uniform(0.5, 1.0) / (1.0 + 0.25 * n)
        for i, v in enumerate(resonator(drive, f, tau)):
            out[i] += amp * v
    noise = biquad(drive, "band", rng.uniform(4000, 6500), q=0.9)
    noise_gain = rng.uniform(1.5, 2.5)
    for i, v in enumerate(noise):
        out[i] += noise_gain * v
    return out


def card_clip(rng):
    """A card slid off the deck: band-passed noise swelling as it moves, then a
    papery snap (a short contact into a few soft modes 900-3000 Hz)."""
    length = int(0.24 * RATE)
    swish_n = int(rng.uniform(0.11, 0.15) * RATE)
    noise = [rng.uniform(-1, 1) for _ in range(length)]
    # Two bands, the upper one growing: the swish brightens as the card speeds up.
    low = biquad(noise, "band", rng.uniform(1400, 1900), q=0.8)
    high = biquad(noise, "band", rng.uniform(3800, 5200), q=1.2)
    out = [0.0] * length
    for i in range(swish_n):
        t = i / swish_n
        swell = math.sin(math.pi * t) ** 1.5
        out[i] += swell * (0.5 * low[i] + 0.35 * t * high[i])
    drive = [0.0] * length
    add_contact(drive, swish_n - int(0.01 * RATE), rng.uniform(0.0004, 0.0007), 1.0,
                noise_gain=0.6, noise_tau=rng.uniform(0.002, 0.004), rng=rng)
    for n, f in enumerate(sorted(rng.uniform(900, 3000) for _ in range(3))):
        for i, v in enumerate(resonator(drive, f, rng.uniform(0.004, 0.008))):
            out[i] += 0.5 * v / (1.0 + 0.4 * n)
    snap = biquad(drive, "high", 600)
    for i, v in enumerate(snap):
        out[i] += 0.8 * v
    return out


# ---------------------------------------------------------------- finishing

def envelope(n, fade_in_s=0.0005, fade_out_frac=0.2):
    """Raised-cosine in and out; zero at both ends so the clip starts and ends silent."""
    fin = max(2, int(fade_in_s * RATE))
    fout = max(int(0.008 * RATE), int(n * fade_out_frac))
    env = [1.0] * n
    for k in range(fin):
        env[k] = 0.5 - 0.5 * math.cos(math.pi * k / fin)
    for k in range(fout):
        env[n - 1 - k] = 0.5 - 0.5 * math.cos(math.pi * k / fout)
    env[0] = env[-1] = 0.0
    return env


def trim(samples, floor_db=-60.0, min_s=0.06, max_s=0.25):
    """Cut the silent tail: a sound source busy with an inaudible tail cannot
    start the next hit's clip."""
    limit = max(abs(v) for v in samples) * 10 ** (floor_db / 20.0)
    last = max(i for i, v in enumerate(samples) if abs(v) > limit)
    n = int(last * 1.1) + int(0.004 * RATE)
    n = min(max(n, int(min_s * RATE)), int(max_s * RATE), len(samples))
    return samples[:n]


def finish(samples):
    """DC-free, enveloped, normalised to the peak level, as 16-bit integers."""
    x = trim(dc_block([0.0] * PRE_ROLL + samples))
    env = envelope(len(x))
    x = [a * e for a, e in zip(x, env)]
    # Take out what mean is left with a smooth bump under the loud start: a flat
    # offset would hang on as a DC floor after the sound has died away.
    span = max(8, len(x) // 3)
    bump = [0.5 - 0.5 * math.cos(2 * math.pi * k / span) for k in range(span)]
    c = sum(x) / sum(bump)
    for k in range(span):
        x[k] -= c * bump[k]
    peak = max(abs(a) for a in x)
    scale = (10 ** (PEAK_DBFS / 20.0)) * 32767.0 / peak
    pcm = [int(round(a * scale)) for a in x]
    pcm[0] = pcm[-1] = 0
    return pcm


def write_wav(path, pcm):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(pcm), *pcm))


def describe(path, pcm):
    n = len(pcm)
    peak = max(abs(v) for v in pcm)
    rms = math.sqrt(sum(v * v for v in pcm) / n)
    mean = sum(pcm) / n
    # Energy after the first half: a steady tone would keep it high.
    half = pcm[n // 2:]
    tail = math.sqrt(sum(v * v for v in half) / len(half))
    db = lambda v: 20 * math.log10(max(v, 1e-9) / 32768.0)
    print("%-42s %6.1f ms  peak %6.2f dBFS  rms %6.2f dBFS  tail %6.1f dBFS  dc %+.3f  ends %d,%d"
          % (path, 1000.0 * n / RATE, db(peak), db(rms), db(tail), mean, pcm[0], pcm[-1]))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "audio"))
    args = parser.parse_args()

    plan = [("zaratma", table_clip, 6), ("zaradegince", dice_clip, 6), ("kart", card_clip, 3)]
    for folder, model, count in plan:
        target = os.path.join(args.out, folder)
        os.makedirs(target, exist_ok=True)
        for i in range(1, count + 1):
            rng = random.Random("%s-%d-%d" % (folder, i, SEED))
            pcm = finish(model(rng))
            path = os.path.join(target, "%s%d.wav" % (folder, i))
            write_wav(path, pcm)
            describe(os.path.relpath(path, os.path.join(here, "..")), pcm)


if __name__ == "__main__":
    main()
