#!/usr/bin/env python3
"""Expected values for the boost converter's tests, worked out from the
design rules on their own (no code of the program is used).

Run by hand:  python3 tests/converters/boost_expected.py
The numbers it prints stand in tests/converters/boost_*_test.cpp and
tests/e2e/boost_test.cpp.

The catalogue search is written here afresh from the catalogue rules: a
record fits when every number passes its test with the 0.1 % allowance; the
first record that fits is taken, records that follow with the same numbers
add identities; when nothing fits the part is made from the limits.
"""
import cmath
import math
import os

F = 52000.0       # switching frequency, Hz
DROP = 1.1        # saturated switch, V
VREF = 1.235      # feedback reference, V
ISWMAX = 3.1      # switch current limit, A
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


def int_(x):
    return float(math.trunc(x))


def micro(l):
    return int_(l * 1e6 + 0.5) * 1e-6


# ---------------------------------------------------------------- catalogue

def within(lower, upper, test, x):
    if test == "ge":
        return 1.001 * x >= lower
    if test == "le":
        return 1.001 * lower >= x
    if test == "between":
        return 1.001 * x >= lower and 1.001 * upper >= x
    if test == "eq":
        return 1.001 * x >= lower and 1.001 * lower >= x
    raise ValueError(test)


def records(name):
    out = []
    with open(os.path.join(DATA, name), "rb") as f:
        for raw in f.read().decode("latin-1").split("\r\n"):
            if raw == "" or raw[0] == "#":
                out.append(None)  # a comment: skipped
                continue
            out.append(raw[1:])
    return out


def search(name, limits):
    """limits: list of (test, lower, upper). Returns (numbers, identities)."""
    n = len(limits)
    recs = records(name)
    for i, r in enumerate(recs):
        if r is None:
            continue
        fields = r.split()
        nums = [float(v) for v in fields[:n]]
        if all(within(lo, up, t, x) for (t, lo, up), x in zip(limits, nums)):
            ids = [identity(r, n)]
            for nxt in recs[i + 1:]:
                if nxt is None:
                    continue
                if [float(v) for v in nxt.split()[:n]] != nums:
                    break
                ids.append(identity(nxt, n))
            return nums, [x for x in ids if x]
    return [lo for (_, lo, _) in limits], []


def identity(rec, n):
    rest = rec.split(None, n)[n] if len(rec.split()) > n else ""
    rest = rest.lstrip(" \t")
    if "\\" not in rest:
        return None
    maker, part = rest.split("\\", 1)
    return part + " : " + maker


# ------------------------------------------------------------- the design

class Boost:
    def __init__(self, vinmin, vinmax, vout, ilmax, ilmin=0.0, fast=False, vripple=0.0,
                 inductor=("standard",)):
        self.vinmin, self.vinmax, self.vout = vinmin, vinmax, vout
        self.ilmax, self.ilmin, self.fast = ilmax, ilmin, fast
        self.vf = 0.8 if fast else 0.5
        self.vripple = vripple if vripple != 0 else 0.01 * vout
        self.adj = not (abs(vout - 12) < 1e-8 or abs(vout - 15) < 1e-8)
        self.magnetics(inductor)
        self.switch()
        self.limit_values()

    def magnetics(self, inductor):
        vi, vx, vo, vf, il = self.vinmin, self.vinmax, self.vout, self.vf, self.ilmax
        self.dmax = (vo + vf - vi) / (vo + vf - DROP)
        self.et = 0.0
        kind = inductor[0]
        if kind == "standard":
            self.l = micro(vi * (vi - vf) * (vo - vi + vf) / (0.33 * F * il * vo * vo))
            self.et = vx * (vo - vx + vf) / (vo * F)
            self.ipk = 1.15 * il / (1 - self.dmax)
            self.custom = False
        elif kind == "L":
            self.l = inductor[1]
            self.ipk = il / (1 - self.dmax) + vi * self.dmax / (2 * self.l * F)
            self.custom = True
        else:  # ripple current
            di = inductor[1]
            self.l = micro(vx * (vx - vf) * (vo - vx + vf) / (F * di * vo * vo))
            self.et = vx * (vo - vx + vf) / (vo * F)
            self.ipk = di / 2 + il / (1 - self.dmax)
            self.custom = True

    def switch(self):
        vx, vo, vf = self.vinmax, self.vout, self.vf
        self.dmin = (vo + vf - vx) / (vo + vf - DROP)
        self.di = vx * (vo - vx + vf) / (self.l * vo * F)
        self.iswpeak = self.di / 2 + self.ilmax / (1 - self.dmax)

    def operation_notes(self):
        notes = []
        if (self.vout - 2 * self.vinmax) / 220000 > self.l:
            notes.append("subharmonic")
        if self.dmin <= 0.078 or \
                0.5 * (self.vinmax * 1.5e-6) ** 2 * F / self.l >= self.vout * self.ilmin:
            notes.append("burst")
        return notes

    def compensation(self, esr):
        vi, vx, vo, l, il = self.vinmin, self.vinmax, self.vout, self.l, self.ilmax
        rc = min(3000.0, 6.48 * vo * vo / (vx * esr))
        cout = max(0.19 * l * rc * il / (vi * vo),
                   2.05e-6 * vx * rc * (480000 * l + vi) / vo ** 3)
        cc = max(2.2e-7, 58.5 * vo * vo * cout / (rc * rc * vi))
        return rc, cout, cc

    def limit_values(self):
        self.esr_ripple = self.vripple / self.ipk
        rc, cout, cc = self.compensation(self.esr_ripple)
        self.esrstab = 5.6e-5 * (480000 * self.l + self.vinmin) / (self.vout * cout)
        self.esrmax = self.esr_ripple
        if self.esrstab < self.esrmax:
            self.esrmax = self.esrstab
            rc, cout, cc = self.compensation(self.esrmax)
        self.rc, self.cout, self.cc = rc, cout, cc
        self.r2 = 2000.0 if self.adj else 0.0
        self.r1 = (self.vout / VREF - 1) * 2000 if self.adj else 0.0
        self.cin = 1e-5

    # --- parts from the shipped catalogues
    def parts(self):
        p = {}
        nums, ids = search("cap.cmp", [("ge", int_(1.2 * self.vout + 1), 0), ("ge", self.cout, 0),
                                       ("ge", self.ipk, 0), ("le", self.esrmax, 0)])
        p["Cout"] = (nums[1], nums[3], nums[0], ids)
        nums, _ = search("capgen.cmp", [("ge", self.cin, 0)])
        p["Cin"] = (nums[0], int_(1.4 * self.vinmax + 1))
        nums, _ = search("capgen.cmp", [("ge", self.cc, 0)])
        p["Cc"] = (nums[0],)
        test = "eq" if self.custom else "ge"
        nums, ids = search("ind.cmp", [(test, self.l, 0), ("ge", self.iswpeak, 0)])
        p["L"] = (nums[0], ids)
        if self.adj:
            for name, r in (("R1", self.r1), ("R2", self.r2)):
                nums, ids = search("res.cmp", [("ge", r, 0), ("le", 1, 0)])
                p[name] = (nums[0], ids)
        nums, ids = search("rc.cmp", [("le", self.rc, 0), ("le", 5, 0)])
        p["Rc"] = (nums[0], ids)
        nums, ids = search("fast.cmp" if self.fast else "schottky.cmp",
                           [("ge", 1.2 * self.vout, 0), ("ge", 2 * self.ilmax, 0)])
        p["D1"] = (nums[1], nums[0], ids)
        return p


# ------------------------------------------------------------ loop model

class Loop:
    def __init__(self, b, rc, cc, l, cout, esr):
        self.rl = b.vout / b.ilmax
        self.dp = 1 - b.dmin
        self.m = 1 + 494000 * l / b.vinmax
        self.q = 2 * l * F / self.rl
        self.x = 1 + self.dp ** 3 * self.m / self.q
        self.w_esr = 1 / (cout * esr)
        self.w_rhp = self.dp ** 2 * self.rl / l
        self.w_p1 = (1 + self.x) / (self.rl * cout)
        self.w_p2 = 104000 / (self.m * self.dp)
        self.k = 0.005 * b.vinmax * VREF * rc * self.rl / (0.08 * b.vout ** 2 * (1 + self.x))
        self.rc, self.cc = rc, cc

    def gain(self, w):
        s = 1j * w
        return self.k * (1 + s / self.w_esr) * (1 - s / self.w_rhp) * (1 + s * self.rc * self.cc) / (
            (1 + s / self.w_p1) * (1 + s / self.w_p2) * (s * self.rc * self.cc))

    def crossover(self):
        """The angular frequency where |gain| falls through 1: a bracket on a
        fine logarithmic grid, then bisection to machine precision."""
        lo = 1.0
        if abs(self.gain(lo)) < 1:
            return None
        hi = lo
        while abs(self.gain(hi)) > 1:
            lo, hi = hi, hi * 1.01
            if hi / (2 * math.pi) > 60000:
                return None
        for _ in range(200):
            mid = (lo + hi) / 2
            if abs(self.gain(mid)) > 1:
                lo = mid
            else:
                hi = mid
        return (lo + hi) / 2

    def margin(self, w):
        pm = math.degrees(cmath.phase(self.gain(w))) + 180
        return pm - 360 if pm > 180 else pm


# ------------------------------------------------------- junction temperature

def junction(b, l, theta, tamax):
    vi, vo, vf = b.vinmin, b.vout, b.vf
    d = (vo + vf - vi) / (vo + vf - DROP)
    di = (vi - DROP) * d / (l * F)
    il = b.ilmax / (1 - d)
    a0 = max(0.0111 * (1 + 0.125 * il), 0.0125)
    k1, k2 = (0.00227, 0.00068) if b.fast else (0.002, 0.000455)
    psw = vo * (il + di / 2) * k1 + vo * (il - di / 2) * k2
    t = tamax
    while True:
        a = max(0.169, 0.18 * (1 + 0.002114 * (t - 27)))
        bb = min(0.091, 0.08 * (1 + 0.004141 * (t - 27)))
        c = max(0.0111, a0 * (1 + 0.00437 * (t - 27)))
        dq = 0.0075 * (1 + 0.00147 * (t - 27))
        p = dq * vi + il * c * vi * d + il * bb * d + il * il * a * d + psw
        tn = p * theta + tamax
        if abs(tn - t) < 0.25 or tn > 300:
            return tn
        t = tn


# ------------------------------------------------------------ file format

def real17(x):
    if x == 0:
        return " 0.0000000000E+00"
    s = "%.10E" % x
    mant, exp = s.split("E")
    e = int(exp)
    return (" " if x > 0 else "") + mant + "E" + ("+" if e >= 0 else "-") + "%02d" % abs(e)


def eng(x):
    """The 7.2f column form with its prefix, as the screen shows a value."""
    for scale, prefix in ((1e6, " M"), (1e3, " k"), (1, " "), (1e-3, " m"), (1e-6, " u"),
                          (1e-9, " n"), (1e-12, " p")):
        if abs(x) >= scale * 0.999995 or scale == 1e-12:
            return "%7.2f%s" % (x / scale, prefix)


# ------------------------------------------------------------------ output

def show(title, pairs):
    print("--", title)
    for k, v in pairs:
        print("   %-24s %.12g" % (k, v))


def main():
    # Worked example: 5..6 V in, 12 V out, 0.5 A, Schottky, standard inductor.
    w = Boost(5, 6, 12, 0.5)
    show("worked example", [("Dmax", w.dmax), ("L", w.l), ("ET", w.et), ("Ipk", w.ipk),
                            ("Dmin", w.dmin), ("dI", w.di), ("Iswpeak", w.iswpeak),
                            ("Vripple", w.vripple), ("ESR ripple", w.esr_ripple),
                            ("ESRstab", w.esrstab), ("ESRmax", w.esrmax), ("Rc", w.rc),
                            ("Cout", w.cout), ("Cc", w.cc)])
    print("   notes", w.operation_notes())

    cases = {
        "9 V adjustable, typed 100 uH, Ilmin 0.2":
            Boost(5, 6, 9, 0.5, ilmin=0.2, inductor=("L", 100e-6)),
        "15 V, ripple 0.5 A, fast":
            Boost(8, 10, 15, 0.3, ilmin=0.1, fast=True, inductor=("I", 0.5)),
        "24 V adjustable, large ripple allowance":
            Boost(10, 12, 24, 0.4, ilmin=0.1, vripple=2),
        "12 V, small ripple allowance":
            Boost(5, 6, 12, 0.5, vripple=0.06),
        "Rc at its ceiling":
            Boost(3.5, 4, 5, 0.2, ilmin=0.05, vripple=0.025),
        "Cc at its floor":
            Boost(20, 24, 30, 0.1, ilmin=0.05, vripple=3),
    }
    for name, b in cases.items():
        show(name, [("Dmax", b.dmax), ("L", b.l), ("ET", b.et), ("Ipk", b.ipk), ("Dmin", b.dmin),
                    ("dI", b.di), ("Iswpeak", b.iswpeak), ("Vripple", b.vripple),
                    ("ESR ripple", b.esr_ripple), ("ESRstab", b.esrstab),
                    ("ESRmax", b.esrmax), ("Rc", b.rc), ("Cout", b.cout), ("Cc", b.cc),
                    ("R1", b.r1), ("R2", b.r2)])
        print("   notes", b.operation_notes())

    # What the ceiling of Rc and the floor of Cc replaced.
    x = cases["12 V, small ripple allowance"]
    print("-- Rc before its ceiling (12 V, 0.06 V):", 6.48 * 144 / (6 * x.esrmax))
    x = Boost(5, 9, 15, 0.4, ilmin=0.1, inductor=("L", 47e-6))
    print("-- Cc before its floor (the end-to-end design):",
          58.5 * 225 * x.cout / (x.rc ** 2 * 5))

    # The ESR limit from the stability rule: a typed 1 mH, a 6 V ripple allowance.
    s = Boost(6, 6.1, 60, 0.25, ilmin=0.1, vripple=6, inductor=("L", 1e-3))
    show("stability rule sets ESRmax", [("Ipk", s.ipk), ("Iswpeak", s.iswpeak),
                                        ("ESR ripple", s.esr_ripple), ("ESRstab", s.esrstab),
                                        ("ESRmax", s.esrmax), ("Rc", s.rc), ("Cout", s.cout),
                                        ("Cc", s.cc), ("R1", s.r1)])
    print("   notes", s.operation_notes())

    # Boundaries of the checks.
    print("-- boundaries")
    x = Boost(8, 10, 15, 0.05, ilmin=0.01, fast=True, inductor=("I", 3.1))
    print("   ripple current of exactly 3.1 A (15 V fast case at 50 mA): L %.9g Ipk %.12g"
          " dI %.12g Iswpeak %.9g" % (x.l, x.ipk, x.di, x.iswpeak))
    print("   subharmonic L bound for Vout 30, Vinmax 5:", (30 - 10) / 220000)
    for l in (90e-6, 91e-6):
        x = Boost(4, 5, 30, 0.1, ilmin=0.01, inductor=("L", l))
        print("   4..5 V, 30 V, 0.1 A, typed %g: Iswpeak %.6g notes %s" %
              (l, x.iswpeak, x.operation_notes()))
    print("   burst: L at which the energy term equals Vout*Ilmin (6 V, 12 V, 1 mA):",
          0.5 * (6 * 1.5e-6) ** 2 * F / (12 * 0.001))
    for l in (175e-6, 176e-6):
        x = Boost(5, 6, 12, 0.5, ilmin=0.001, inductor=("L", l))
        print("   typed %g, Ilmin 1 mA: energy %.9g vs %.9g, Iswpeak %.6g notes %s" %
              (l, 0.5 * (6 * 1.5e-6) ** 2 * F / l, 12 * 0.001, x.iswpeak, x.operation_notes()))
    print("   Dmin = 0.078 at Vinmax for Vout 12, Schottky:", 12.5 - 0.078 * (12.5 - DROP))
    for vx in (11.6, 11.62):
        x = Boost(10, vx, 12, 0.5, ilmin=0.5)
        print("   10..%g V, 12 V, Ilmin 0.5: Dmin %.9g notes %s" % (vx, x.dmin, x.operation_notes()))
    # Switch current limit with the inductance held: a typed 137 uH.
    b = Boost(5, 6, 12, 0.5, inductor=("L", 137e-6))
    print("   typed 137 uH: Ilmax at 3.1 A:", (3.1 - b.di / 2) * (1 - b.dmax))
    for il in (0.98, 0.985):
        x = Boost(5, 6, 12, il, inductor=("L", 137e-6))
        print("   typed 137 uH, Ilmax %.3f: Iswpeak %.9g" % (il, x.iswpeak))
    print("   Ilmax at which the standard L rounds to 0 (5..6 V, 12 V):",
          5 * 4.5 * 7.5 / (0.33 * F * 144 * 0.4999999e-6))
    for il in (130, 140):
        print("   Ilmax %g: L %g" % (il, micro(5 * 4.5 * 7.5 / (0.33 * F * il * 144))))
    for vr in (1000.0, 1e300):
        try:
            x = Boost(5, 6, 12, 0.5, vripple=vr)
            print("   Vripple %g: ESRmax %g Rc %g Cout %g Cc %g" % (vr, x.esrmax, x.rc, x.cout,
                                                                   x.cc))
        except ZeroDivisionError:
            print("   Vripple %g: Rc squared underflows to 0, Cc is not a number" % vr)

    # Designs carried through the shipped catalogues.
    shipped = {
        "worked example": (w, 55, 50),
        "9 V adjustable, typed 100 uH, Ilmin 0.2": (cases["9 V adjustable, typed 100 uH, Ilmin 0.2"],
                                                    55, 60),
    }
    for name, (b, theta, tamax) in shipped.items():
        p = b.parts()
        print("-- shipped catalogues:", name)
        for k, v in p.items():
            print("   ", k, v)
        cout, esr = p["Cout"][0], p["Cout"][1]
        print("    Vripple actual", b.ipk * esr)
        lp = Loop(b, p["Rc"][0], p["Cc"][0], p["L"][0], cout, esr)
        wc = lp.crossover()
        show("loop", [("RL", lp.rl), ("D'", lp.dp), ("M", lp.m), ("Q", lp.q), ("X", lp.x),
                      ("w_esr", lp.w_esr), ("w_rhp", lp.w_rhp), ("w_p1", lp.w_p1),
                      ("w_p2", lp.w_p2), ("dc gain", lp.k), ("crossover Hz", wc / (2 * math.pi)),
                      ("phase margin", lp.margin(wc))])
        g = lp.gain(1e4)
        print("    gain at 1e4 rad/s: %.10g %+.10gj" % (g.real, g.imag))
        g = lp.gain(1e-3)
        print("    |gain| * omega at 1e-3 rad/s: %.10g" % (abs(g) * 1e-3))
        for th in (theta, 0, 1000):
            print("    tj theta %g, Tamax %g: %.10g" % (th, tamax, junction(b, p["L"][0], th, tamax)))

    # Junction temperature with a fast diode (the 15 V case with its parts).
    b = cases["15 V, ripple 0.5 A, fast"]
    p = b.parts()
    print("-- fast diode: parts", p)
    print("   tj theta 55, Tamax 70: %.10g" % junction(b, p["L"][0], 55, 70))

    # Edits of the worked example: Cout typed 2.2 mF, L typed 220 uH.
    nums, ids = search("cap.cmp", [("ge", 15, 0), ("ge", 2.2e-3, 0), ("ge", w.ipk, 0),
                                   ("le", w.esrmax, 0)])
    print("-- edits: Cout 2.2 mF looked up again:", nums, ids, "ripple %.10g" % (w.ipk * nums[3]))
    nums, ids = search("ind.cmp", [("ge", 220e-6, 0), ("ge", w.iswpeak, 0)])
    print("   L 220 uH looked up again:", nums, ids)
    print("   9 V adjustable: R1/R2 = %.12g" % (9 / VREF - 1))

    # Design-file body of the worked example as the shipped catalogues give it.
    p = w.parts()
    print("-- design file body, worked example (-12: no R1, R2)")
    for v in (w.vinmin, w.vinmax):
        print("  ", real17(v))
    print("   schottky")
    tj = junction(w, p["L"][0], 55, 50)
    for v in (50, 0, w.vout, w.ilmax, w.ilmin, w.vripple, w.l, w.et, w.rc, w.cc, w.cout,
              w.esrmax, w.cin, w.ipk, w.di, w.iswpeak, ISWMAX, w.dmin):
        print("  ", real17(v))
    print("   FALSE")
    print("  ", real17(w.vf))
    print("  ", real17(tj), "(after the thermal check in TO-220)")

    # The screen rows of the worked example's limit column.
    print("-- limit column, worked example")
    for name, rel, v, unit in (("L", ">", w.l, "H"), ("E*T", "=", w.et, "V*S"),
                               ("Iswpeak", "=", w.iswpeak, "A"), ("Cout", ">", w.cout, "F"),
                               ("Icap pk", "=", w.ipk, "A"), ("ESRmax", "<", w.esrmax, "Ohm"),
                               ("Rc", "<", w.rc, "Ohm"), ("Cc", ">", w.cc, "F"),
                               ("Cin", ">", w.cin, "F"),
                               ("Vripple", "=", w.ipk * p["Cout"][1], "V")):
        print("   '%8s %s %s%s'" % (name, rel, eng(v), unit))

    # The end-to-end design: 5..9 V in, 15 V out, 0.4 A, Ilmin 0.1 A, Tamin -41 C (the
    # military chip in TO-3), a typed 47 uH.
    e = Boost(5, 9, 15, 0.4, ilmin=0.1, inductor=("L", 47e-6))
    show("end-to-end design", [("Dmax", e.dmax), ("Ipk", e.ipk), ("Dmin", e.dmin), ("dI", e.di),
                               ("Iswpeak", e.iswpeak), ("Vripple", e.vripple),
                               ("ESRmax", e.esrmax), ("Rc", e.rc), ("Cout", e.cout),
                               ("Cc", e.cc)])
    print("   notes", e.operation_notes())
    pe = e.parts()
    for k, v in pe.items():
        print("   ", k, v)
    print("   limit column:")
    for name, rel, v, unit in (("L", "=", e.l, "H"), ("Iswpeak", "=", e.iswpeak, "A"),
                               ("Cout", ">", e.cout, "F"), ("Icap pk", "=", e.ipk, "A"),
                               ("ESRmax", "<", e.esrmax, "Ohm"), ("Rc", "<", e.rc, "Ohm"),
                               ("Cc", ">", e.cc, "F"), ("Cin", ">", e.cin, "F"),
                               ("Vripple", "=", e.ipk * pe["Cout"][1], "V")):
        print("   '%8s %s %s%s'" % (name, rel, eng(v), unit))
    # After the edits of the test: Cout 470 uF (looked up again), Cin 100 uF,
    # Cc 1 uF, Rc 2.2 kOhm.
    cout_nums, cout_ids = search("cap.cmp", [("ge", 19, 0), ("ge", 470e-6, 0),
                                             ("ge", e.ipk, 0), ("le", e.esrmax, 0)])
    print("   Cout looked up again for 470 uF:", cout_nums, cout_ids)
    esr = cout_nums[3] if abs(cout_nums[1] / 470e-6 - 1) < 0.001 else pe["Cout"][1]
    lp = Loop(e, 2200, 1e-6, pe["L"][0], 470e-6, esr)
    wc = lp.crossover()
    print("   edited loop: crossover %.6f Hz, margin %.6f, dc gain %.8g" %
          (wc / (2 * math.pi), lp.margin(wc), lp.k))
    print("   screen forms: crossover '%s' margin '%s' Vripple '%s'" %
          (eng(wc / (2 * math.pi)), eng(lp.margin(wc)), eng(e.ipk * esr)))
    t = junction(e, pe["L"][0], 35, 50)
    print("   tj TO-3 without sink (35 C/W), Tamax 50: %.10g '%s'" % (t, eng(t)))
    print("   design file body:")
    for v in (e.vinmin, e.vinmax):
        print("  ", real17(v))
    print("   schottky")
    for v in (50, -41, e.vout, e.ilmax, e.ilmin, e.vripple, e.l, e.et, e.rc, e.cc, e.cout,
              e.esrmax, e.cin, e.ipk, e.di, e.iswpeak, ISWMAX, e.dmin):
        print("  ", real17(v))
    print("   TRUE")
    print("  ", real17(e.vf))
    print("  ", real17(t))
    print("   misc rows: Peak switch current '%s' ESRmax '%s' Actual Vripple '%s'" %
          (eng(e.iswpeak), eng(e.esrmax), eng(e.ipk * esr)))


if __name__ == "__main__":
    main()
