#!/usr/bin/env python3
"""Loss terms of the reference designs, worked out independently of the
program: the ideal converter's inductor current is stepped through one
period in the time domain (the duty cycle found by bisection on the
output's charge balance, not by a closed form), every rms and mean is
taken from the sampled waveform, and the regulator's losses are settled at
their junction temperature by iteration. The figures it prints are the
expected values of loss_terms_test.cpp; run it by hand after a change of
the model:  python3 tests/efficiency/reference_losses.py
"""
import math

F = 52000.0
T = 1 / F
N = 20000  # samples per period


def waveform(kind, vin, vout, io, L, vsat, vd, n=1.0):
    """The inductor's (primary's) current over one period and which part
    carries it, for the duty cycle that delivers io on average through
    the rectifier. kind: buck, boost, buckboost, flyback (n = Ns/Np)."""
    if kind == "buck":
        a, b = vin - vsat - vout, vout + vd
    elif kind == "boost":
        a, b = vin - vsat, vout + vd - vin
    elif kind == "buckboost":
        a, b = vin - vsat, abs(vout) + vd
    else:  # flyback, referred to the primary
        a, b = vin - vsat, (abs(vout) + vd) / n

    def period(d):
        # Steady state: the current at the period's start is where it ends.
        # Step it: rise by a/L for d T, fall by b/L until the period ends or
        # the current reaches zero; start from the value that repeats.
        rise = a * d * T / L
        fall_full = b * (1 - d) * T / L
        if rise >= fall_full:  # continuous: the start value is set by io
            start = None
        else:
            start = 0.0
        return rise, fall_full, start

    def delivered(d, i0):
        # Mean rectifier current (referred) for a start value i0.
        total = 0.0
        i = i0
        for k in range(N):
            t = (k + 0.5) / N
            if t < d:
                cur = i0 + a * t * T / L
                sw = True
            else:
                cur = max(0.0, i0 + a * d * T / L - b * (t - d) * T / L)
                sw = False
            if kind == "buck":
                total += cur  # the load takes the inductor's mean
            elif not sw:
                total += cur
        return total / N

    # Continuous when io exceeds the boundary: find i0 >= 0 and d with the
    # volt-second balance; else i0 = 0 and d from the charge balance.
    d_ccm = b / (a + b)
    lo, hi = 0.0, 100.0
    target = io if kind != "flyback" else io  # io already referred by caller
    if delivered(d_ccm, 0.0) < target:
        for _ in range(60):
            mid = (lo + hi) / 2
            if delivered(d_ccm, mid) < target:
                lo = mid
            else:
                hi = mid
        return d_ccm, (lo + hi) / 2, a, b, True
    lo, hi = 0.0, d_ccm
    for _ in range(60):
        mid = (lo + hi) / 2
        if delivered(mid, 0.0) < target:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2, 0.0, a, b, False


def samples(d, i0, a, b, L):
    out = []
    for k in range(N):
        t = (k + 0.5) / N
        if t < d:
            out.append((i0 + a * t * T / L, True))
        else:
            out.append((max(0.0, i0 + a * d * T / L - b * (t - d) * T / L), False))
    return out


def rms(xs):
    return math.sqrt(sum(x * x for x in xs) / len(xs))


def mean(xs):
    return sum(xs) / len(xs)


def case(name, kind, vin, vout, io, L, chip, theta, tamax, dcr, diode_v0, diode_slope,
         cout_esr, n=1.0, divider=0.0, t_on=0.0, t_off=0.0, leakage=0.0):
    vsat = 0.8 if kind == "flyback" else 1.1
    vd = 0.5
    pout = abs(vout) * io
    ref = io if kind != "flyback" else (abs(vout) + vd) * io / ((abs(vout) + vd) / n)
    d, i0, a, b, cont = waveform(kind, vin, vout, ref, L, vsat, vd, n)
    s = samples(d, i0, a, b, L)
    il = [c for c, _ in s]
    isw = [c if on else 0.0 for c, on in s]
    irect = [0.0 if on else c for c, on in s]
    if kind == "flyback":
        irect = [x / n for x in irect]
    if kind == "buck":
        irect = [0.0 if on else c for c, on in s]
        icout = [c - io for c in il]
    else:
        icout = [x - io for x in irect]
    # Switch current at turn-on and turn-off, the switch's swing.
    i_on = i0
    i_off = i0 + a * d * T / L
    vt = {"buck": vin + vd, "boost": vout + vd, "buckboost": vin + abs(vout) + vd,
          "flyback": vin + (abs(vout) + vd) / n}[kind]
    switching = 0.5 * vt * (i_on * t_on + i_off * t_off) * F
    tj = tamax
    for _ in range(200):
        if chip == "bf":
            above = tj - 27
            r = max(0.169, 0.18 * (1 + 0.002114 * above))
            drop = min(0.091, 0.08 * (1 + 0.004141 * above))
            on_current = mean(isw) / d
            drive = max(0.0111, max(0.0111 * (1 + 0.125 * on_current), 0.0125) * (1 + 0.00437 * above))
            q = 0.0075 * (1 + 0.00147 * above)
            cond = r * rms(isw) ** 2 + drop * mean(isw)
            supply = q * vin + drive * vin * mean(isw)
        else:
            sa = max(0.19 + 0.0004 * (tj - 25), 0.155)
            sb = 0.87 - 0.0032 * (tj - 25)
            cond = sa * rms(isw) ** 2 + sb * mean(isw)
            supply = vin * (0.01285 * d + 0.0053)
        new = tamax + theta * (cond + switching + supply)
        if abs(new - tj) < 1e-6:
            tj = new
            break
        tj = new
    rect = diode_v0 * mean(irect) + diode_slope * rms(irect) ** 2
    winding = dcr * rms(il) ** 2 if kind != "flyback" else 0.0
    cout = cout_esr * rms(icout) ** 2
    div = vout ** 2 / divider if divider else 0.0
    # Without a clamp the leakage's energy at turn-off is lost each period.
    leak = 0.5 * leakage * i_off ** 2 * F
    loss = cond + switching + supply + rect + winding + cout + div + leak
    print(f"{name}: Vin {vin} load {io} A, {'continuous' if cont else 'discontinuous'}, D {d:.6f}")
    print(f"  switch conduction {cond:.6g} W, switching {switching:.6g} W, supply {supply:.6g} W,"
          f" Tj {tj:.4f} C")
    print(f"  rectifier {rect:.6g} W, winding {winding:.6g} W, output capacitor {cout:.6g} W,"
          f" divider {div:.6g} W, leakage {leak:.6g} W")
    print(f"  efficiency {pout / (pout + loss):.6f}")


BUCK_ON, BUCK_OFF = 2 * 0.00308 / F, 2 * 0.00276 / F
BF_ON, BF_OFF = 2 * 0.000455 / F, 2 * 0.002 / F

# Buck 7-20 V to 5 V 1 A: VR6610 in TO-220 without a heat sink (55 C/W) at
# 50 C; L SRR1280A-271K, 450 mOhm max; D1 STPS2H100A 0.79 V at 2 A with the
# family's 0.1 V/A; Cout's ESR 65.3068 mOhm; the fixed 5 V chip's divider
# is inside it.
case("buck full", "buck", 20, 5, 1, 270e-6, "buck", 55, 50, 0.45, 0.59, 0.1, 0.0653068363883468,
     t_on=BUCK_ON, t_off=BUCK_OFF)
case("buck 10 %", "buck", 20, 5, 0.1, 270e-6, "buck", 55, 50, 0.45, 0.59, 0.1, 0.0653068363883468,
     t_on=BUCK_ON, t_off=BUCK_OFF)
# Boost 5-9 V to 15 V 0.4 A: VR6650 in TO-220; L SRR1280A-181K 300 mOhm;
# D1 B120-13-F 0.5 V at 1 A; Cout EEU-FR1E821 20 mOhm.
case("boost full", "boost", 5, 15, 0.4, 180e-6, "bf", 55, 50, 0.30, 0.4, 0.1, 0.02,
     t_on=BF_ON, t_off=BF_OFF)
# Buck-boost 8-15 V to -5 V 0.5 A: VR6610; L SDR1105-101KL 320 mOhm; D1
# B130-13-F 0.5 V at 1 A; Cout EEU-FR1A332 18 mOhm.
case("buck-boost full", "buckboost", 8, -5, 0.5, 100e-6, "buck", 55, 50, 0.32, 0.4, 0.1, 0.018,
     t_on=BUCK_ON, t_off=BUCK_OFF)
# Flyback 10-20 V to 5 V 1 A: VR6650-ADJ; Lp 61 uH, Ns/Np 1.12; Diode1
# STPS2H100A; Cout1 EEU-FR1E821; the divider R1 + R2 = 8.19 kOhm; no
# clamp, 1.22 uH of leakage.
case("flyback full", "flyback", 10, 5, 1, 61e-6, "bf", 55, 50, 0.0, 0.59, 0.1, 0.02, n=1.12,
     divider=8190, t_on=BF_ON, t_off=BF_OFF, leakage=1.22e-6)
