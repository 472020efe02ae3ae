#!/usr/bin/env python3
"""Buck-boost design numbers worked out from the design rules, independently
of the program's code; the buck-boost tests hold the printed values.
Run by hand: python3 tests/converters/buckboost_expected.py"""
import math

F_SW = 52000.0


def rnd_uh(l):
    return math.floor(l * 1e6 + 0.5) * 1e-6


def design(vinmin, vinmax, vout, ilmax, fast=False, standard=True, l_typed=None):
    vf = 0.8 if fast else 0.5
    mag = -vout
    d = (mag + vf) / (vinmin - 1.1 + mag + vf)
    rl = mag / ilmax
    if standard:
        if d <= 0.7:
            l = 1e-4
            isw = ilmax / (1 - d) + mag * (1 - d) / (2 * l * F_SW)
            if isw > 1.3 or (d > 0.6 and isw > 1.1):
                l = 6.8e-5
        else:
            l = rnd_uh((1 - d) ** 2 * rl / (2 * F_SW))
    else:
        l = l_typed
    di = (vinmin - 1.1) * d / (l * F_SW)
    cont = not ((1 - d) * di / 2 > 1.01 * ilmax)
    if cont:
        l = rnd_uh(max(l, (1 - d) ** 2 * rl / (188495.559215 * d)))
    else:
        d = math.sqrt(2 * l * ilmax * (vf - vout) * F_SW) / (vinmin - 1.1)
    if cont:
        iswpeak = ilmax / (1 - d) + mag * (1 - d) / (2 * l * F_SW)
    else:
        iswpeak = math.sqrt(2 * ilmax * mag / (F_SW * l))
    adj = not any(abs(vout - v) < 1e-8 for v in (-5, -12, -15))
    g = 74 if any(abs(vout - v) < 1e-8 for v in (-12, -15)) else 51
    if cont:
        f = math.exp(2.3026 * (d - 0.4)) if d < 0.4 else 1
        cout = max(15 * l * (vf - vout) * (vinmin - 1.1 + vf - vout) ** 2 * g * f * 1.235
                   / (0.8 * rl ** 2 * (vinmin - 1.1) ** 3),
                   1e-9 * vinmax * g * 1.235 * f / (0.8 * mag * l))
    else:
        f = math.exp(2.3026 * 3.75 * (d - 0.28)) if d < 0.28 else 1
        cout = f * g * 1.235 * (vinmax - 1.1) / (0.8 * 9424.8 * (vf - vout)
                                                 * math.sqrt(2 * l * F_SW * rl))
    a = (vinmin - vout) * math.sqrt(g * f * 1.235 / (0.8 * mag * vinmin))
    e0 = math.sqrt(l / cout) / ((1 - d) * a)
    if cont:
        ipk = ilmax / (1 - d) + (vf - vout) * (1 - d) / (2 * l * F_SW)
    else:
        ipk = math.sqrt(2 * mag * ilmax / (F_SW * l))
    out = dict(d=d, rl=rl, l=l, cont=cont, iswpeak=iswpeak, g=g, f=f, cout=cout,
               esrmax=1.7 * e0, esrmin=0.9 * e0, ipk=ipk, vripple=ipk * 1.7 * e0)
    if adj:
        out['r1'] = (mag / 1.235 - 1) * 2000
    return out


def loop(vinmin, vout, ilmax, fast, g, l, c, esr):
    """The loop model of the chosen L, Cout and ESR: DC gain, crossover and
    phase margin found by a plain fine sweep (no bisection)."""
    vf = 0.8 if fast else 0.5
    mag = -vout
    rl = mag / ilmax
    d = (vf - vout) / (vinmin - 1.1 - vout + vf)
    di = (vinmin - 1.1) * d / (l * F_SW)
    cont = (1 - d) * di / 2 <= ilmax
    if not cont:
        d = math.sqrt(2 * l * ilmax * (vf - vout) * F_SW) / (vinmin - 1.1)
    w_esr = 1 / (esr * c)
    if cont:
        f2 = math.exp(2.3026 * (d - 0.4)) if d < 0.4 else 1
        k = 1.235 * g * f2 / (0.8 * d * (1 - d))
        w0 = (1 - d) / math.sqrt(l * c)
        w_rhp = (1 - d) ** 2 * rl / (l * d)
        w_p2 = 2 * math.pi * 12000

        def h(w):
            s = 1j * w
            return k * (1 - s / w_rhp) * (1 + s / w_esr) / (
                (1 - (w / w0) ** 2 + s * l / ((1 - d) ** 2 * rl)) * (1 + s / w_p2))
    else:
        f3 = math.exp(2.3026 * 3.75 * (d - 0.28)) if d < 0.28 else 1
        k = 1.235 * g * math.sqrt(rl) * (vinmin - 1.1) * f3 / (
            0.8 * (vf - vout) * math.sqrt(2 * l * F_SW))
        w_p1 = 2 / (rl * c)
        w_p2 = 2 * math.pi * 10000

        def h(w):
            s = 1j * w
            return k * (1 + s / w_esr) / ((1 + s / w_p1) * (1 + s / w_p2))
    # The first frequency where |h| falls through 1, refined by a fine sweep.
    w = 1.0
    while abs(h(w * 2)) > 1:
        w *= 2
    lo, hi = w, w * 2
    for _ in range(200):
        mid = (lo + hi) / 2
        if abs(h(mid)) > 1:
            lo = mid
        else:
            hi = mid
    wc = (lo + hi) / 2
    pm = math.degrees(math.atan2(h(wc).imag, h(wc).real)) + 180
    if pm > 180:
        pm -= 360
    return dict(cont=cont, d=d, dc_gain=k, fc=wc / (2 * math.pi), pm=pm)


if __name__ == '__main__':
    cases = [
        ('worked example 10-15 V to -5 V 0.5 A', (10, 15, -5, 0.5)),
        ('adjustable -9 V 0.3 A', (8, 12, -9, 0.3)),
        ('-12 V 0.2 A, VR6605', (12, 20, -12, 0.2)),
        ('discontinuous, typed 10 uH', (10, 15, -5, 0.2, False, False, 10e-6)),
        ('high duty, computed L', (5, 10, -20, 0.1)),
    ]
    for what, args in cases:
        r = design(*args)
        print(what)
        for k, v in r.items():
            print(f'  {k} = {v!r}')
    # The loop of the worked example with the part the shipped catalogue
    # gives (3.3 mF, 19 mOhm) and 100 uH.
    print('loop, worked example with 3.3 mF / 19 mOhm and 100 uH:',
          loop(10, -5, 0.5, False, 51, 1e-4, 3.3e-3, 0.019))


def junction(vinmin, vout, ilmax, fast, l, cont, chip6605, theta_ja, tamax):
    """Regulator dissipation and junction temperature, iterated as the
    switch drop and the junction temperature settle."""
    k1, k2, k3 = (0.00807, 6.66e-5, 0.00462) if fast else (0.00308, 4.45e-6, 0.00276)
    vt = vinmin - vout
    t, vsw, vd = tamax, 1.1, (0.8 if fast else 0.5)
    while True:
        tj = t
        if chip6605:
            a, b = max(0.477 + 0.0011 * (t - 25), 0.155), 0.747 - 0.0019 * (t - 25)
        else:
            a, b = max(0.19 + 0.0004 * (t - 25), 0.155), 0.87 - 0.0032 * (t - 25)
        while True:
            if cont:
                d = (vd - vout) / (vinmin - vsw - vout + vd)
                isw = ilmax / (1 - d)
            else:
                d = math.sqrt(2 * l * ilmax * (vd - vout) * F_SW) / (vinmin - vsw)
                isw = (vinmin - vsw) * d / (F_SW * l) / 2
            vd = 0.096 * isw + 0.658 if fast else 0.1 * isw + 0.3
            vold, vsw = vsw, a * isw + b
            if abs(vsw / vold - 1) < 0.0001:
                break
        if cont:
            di = (vd - vout) * (1 - d) / (l * F_SW)
            ih, il = isw + di / 2, isw - di / 2
        else:
            ih, il = (vinmin - vsw) * d / (F_SW * l), 0
        psw = k1 * vt * il + k2 * ((vt - 10) * il) ** 2 + k3 * vt * ih
        iq = 0.013 * d + 0.0051 if chip6605 else 0.01285 * d + 0.0053
        p = isw * b * d + isw * isw * a * d + psw + vinmin * iq
        tnew = p * theta_ja + tamax
        if abs(tnew - tj) <= 0.25 or tnew > 300:
            return tnew
        t = tnew


if __name__ == '__main__':
    # TO-220 without a heat sink: theta_ja = 2 + 53 C/W.
    print('junction, worked example in T at 50 C:',
          junction(10, -5, 0.5, False, 1e-4, True, False, 55, 50))
    # A case for the 68 uH rule: duty above 0.6 and a peak above 1.1 A.
    print('68 uH rule:', design(6, 8, -9, 0.35))
