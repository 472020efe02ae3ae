#!/usr/bin/env python3
"""Expected values for the flyback converter's tests, worked out from the
design rules on their own (no code of the program is used).

Run by hand:  python3 tests/converters/flyback_expected.py
The numbers it prints stand in tests/converters/flyback_*_test.cpp and
tests/e2e/flyback_test.cpp.

The catalogue search is the one of boost_expected.py (written afresh from
the catalogue rules there).  The ESR tightening of the limit values is the
boost's stability rule carried to the primary side: the primary-referred
output capacitance Ctot against the primary-referred ESR, with the switch
voltage Vinmin + Vout1 / N1 in the place of the boost's Vout.
"""
import cmath
import math

from boost_expected import eng, real17, search

F = 52000.0
VREF = 1.235
ISWMAX = 3.1


def int_(x):
    return float(math.trunc(x))


def micro(l):
    return int_(l * 1e6 + 0.5) * 1e-6


class Flyback:
    """outputs: list of (Vout, Ilmax, Ilmin, fast, Vripple)."""

    def __init__(self, vinmin, vinmax, outputs, tamin=0.0, tamax=50.0):
        self.vinmin, self.vinmax = vinmin, vinmax
        self.tamin, self.tamax = tamin, tamax
        self.k = len(outputs)
        self.vout = [o[0] for o in outputs]
        self.ilmax = [o[1] for o in outputs]
        self.ilmin = [o[2] for o in outputs]
        self.fast = [o[3] for o in outputs]
        self.vf = [0.8 if f else 0.5 for f in self.fast]
        self.vripple = [o[4] if o[4] >= 1e-8 else 0.01 * abs(o[0]) for o in outputs]
        self.vs1 = self.vout[0] + self.vf[0]
        self.pout = sum((abs(v) + f) * i for v, f, i in zip(self.vout, self.vf, self.ilmax))
        self.n = [0.0] * self.k
        self.adj = not (abs(self.vout[0] - 12) < 1e-8 or abs(self.vout[0] - 15) < 1e-8)
        self.iswmax = 0.0
        self.transformer = None
        self.lleak = 0.0

    # --- turns ratios and the reflected quantities
    def others(self):
        for i in range(1, self.k):
            self.n[i] = (abs(self.vout[i]) + self.vf[i]) * self.n[0] / self.vs1

    def reflected(self):
        self.ieq = sum(i * n for i, n in zip(self.ilmax, self.n))
        self.vrefl = self.vs1 / self.n[0]

    def cont_duty(self):
        return self.vs1 / ((self.vinmin - 0.8) * self.n[0] + self.vs1)

    def continuous_design(self, ilim):
        vs1, vi, vx = self.vs1, self.vinmin, self.vinmax
        nmax = min(0.95 * ilim * vs1 / self.pout - vs1 / (vi - 0.8), 9 * vs1 / (vx - 0.8))
        nmin = max(vs1 / (50 - vx), 0.15 * vs1 / (0.85 * (vi - 0.8)))
        self.nmin, self.nmax = nmin, nmax
        if nmin > nmax:
            return False
        self.n[0] = int_(((nmin + nmax) / 2) * 100 + 0.5) / 100
        self.others()
        self.reflected()
        self.dmax = self.cont_duty()
        ipav = self.ieq / ((1 - self.dmax) * 0.95)
        dip = min(ipav, ipav * ((2.8 - ipav) * 0.364 + 0.2))
        self.ipav, self.dip = ipav, dip
        self.lp = micro((vi - 0.7) * self.dmax / (dip * 52000))
        self.ipk = self.dmax * vi / (2 * self.lp * 52000) + ipav
        return True

    def standard_search(self):
        if not self.continuous_design(2.8):
            return False
        if self.k != 2 or self.vout[1] != -self.vout[0]:
            return False
        nums, ids = search("trans.cmp", [("between", self.nmin, self.nmax), ("ge", self.lp, 0)])
        self.search_limits = (self.nmin, self.nmax, self.lp)
        if not ids and not self.catalogue_fit(nums):
            self.transformer = None
            return False
        self.lp = nums[1]
        self.n[0] = nums[0]
        self.n[1] = self.n[0]
        self.lleak = 0.02 * self.lp
        self.reflected()
        self.dmax = self.cont_duty()
        self.ipk = (self.ieq / ((1 - self.dmax) * 0.95) +
                    self.dmax * self.vinmin / (2 * self.lp * 52000))
        self.transformer = (nums, ids)
        if self.ipk > 3.1:
            self.transformer = None
            return False
        return True

    def catalogue_fit(self, nums):
        # A record without identity that fits still counts: search() gives
        # the limits back when nothing fits, so compare with them.
        return nums != [self.nmin, self.lp]

    def discontinuous_design(self):
        vs1, vi, vx = self.vs1, self.vinmin, self.vinmax
        nmin = max(1.01 * vs1 / (50 - vx), 0.234567901235 * vs1 / (vi - 0.8))
        nmax = min(1.4725 * vs1 / self.pout - vs1 / (vi - 0.8), 9 * vs1 / (vx - 0.8))
        self.dnmin, self.dnmax = nmin, nmax
        self.n[0] = int_((nmax + nmin) * 100 / 2 + 0.5) / 100
        self.others()
        self.dmax = self.disc_duty()
        self.lp = micro((self.dmax * vi) ** 2 / (1.7 * self.pout * 52000))
        return self.check_discontinuous()

    def disc_duty(self):
        r = 0.95 * (self.vs1 / self.n[0])
        return r / (r + self.vinmin)

    def check_discontinuous(self):
        """The failed tests, as their messages, in order."""
        failed = []
        self.dmax = self.disc_duty()
        if self.dmax >= 0.8:
            failed.append("Maximum duty cycle exceeded.")
        self.reflected()
        self.ipk = math.sqrt(2 * self.pout / (self.lp * 52000))
        self.iswmax = 3.1
        if 0.5 * self.iswmax ** 2 * self.lp * 52000 < 1.2 * self.pout:
            failed.append("Maximum switch current of 3.1A exceeded.")
        if self.vinmax + self.vrefl > 50:
            failed.append("Maximum switch voltage exceeded.")
        return failed

    def check_continuous(self):
        failed = []
        self.dmax = self.cont_duty()
        self.iswmax = 3.1
        self.ipk = (self.ieq / ((1 - self.dmax) * 0.95) +
                    (self.vinmin - 0.8) * self.dmax / (2 * self.lp * 52000))
        if self.ipk > self.iswmax:
            failed.append("Maximum switch current of 3.1A exceeded.")
        if self.dmax > 0.85:
            failed.append("Maximum duty cycle exceeded.")
        if self.vinmax + self.vrefl > 50:
            failed.append("Maximum switch voltage exceeded.")
        return failed

    def manual(self, lp, n1, lleak):
        self.lp, self.n[0] = lp, n1
        self.lleak = lleak if lleak != 0 else 0.02 * lp
        self.others()
        self.reflected()
        self.dmax = self.cont_duty()
        lcrit = (self.dmax * self.vinmin) ** 2 / (1.7 * self.pout * 52000)
        self.continuous = lcrit < lp
        self.lcrit = lcrit
        return self.check_continuous() if self.continuous else self.check_discontinuous()

    def operation(self):
        self.pmin = sum(abs(v) * i for v, i in zip(self.vout, self.ilmin))
        n_sc, vf_sc = 0.0, 0.0
        for n, vf in zip(self.n, self.vf):
            if vf / n > n_sc * vf_sc:
                n_sc, vf_sc = n, vf
        self.n_sc, self.vf_sc = n_sc, vf_sc + 0.2
        notes = []
        if 1.15 * 52000 * (self.vinmax * 1e-6) ** 2 / (2 * self.lp) >= self.pmin:
            notes.append("Note: Converter may operate in burst mode.")
        if (self.vinmax - 1) * 8e-7 >= self.vf_sc / (self.n_sc * 52000):
            notes.append("Note: possible short circuit runaway.")
        return notes

    # --- limit values
    def snubber_needed(self):
        self.vsw_off = self.vs1 / self.n[0] + self.vinmax
        return self.vsw_off >= 25 or self.lleak >= 3e-6

    def limit_values(self, mended=True):
        vi, vo1, n1, lp = self.vinmin, self.vout[0], self.n[0], self.lp
        doff1 = vi * n1 / (vi * n1 + vo1)
        self.isec = [il / doff1 + abs(v) * doff1 / (n * n * lp * 2 * 52000)
                     for il, v, n in zip(self.ilmax, self.vout, self.n)]
        self.esr = [vr / i for vr, i in zip(self.vripple, self.isec)]
        self.esr_ripple = list(self.esr)

        def steps234():
            esreq = 1 / sum(n * n / e for n, e in zip(self.n, self.esr))
            self.rc = min(3000, 3.25 * vo1 * (vi * n1 + vo1) / (esreq * n1 * n1 * vi))
            rload = 1 / sum(i * n * n / abs(v) for i, n, v in zip(self.ilmax, self.n, self.vout))
            c1 = 0.46 * n1 * self.rc * lp * self.ieq / (vi * vo1)
            c2 = 0.46 * self.rc * lp / (vi * rload)
            c3 = (2.1e-6 * self.rc * n1 ** 3 * vi * (480000 * lp + vi) /
                  ((vi * n1 + vo1) ** 2 * vo1))
            self.ctot = max(c1, c2, c3)
            self.c123 = (c1, c2, c3)
            w = sum(i * n * n / vr for i, n, vr in zip(self.ilmax, self.n, self.vripple))
            self.cout = [i * self.ctot / (vr * w) for i, vr in zip(self.ilmax, self.vripple)]
            s = sum(n * n * c for n, c in zip(self.n, self.cout))
            self.cc = max(2.2e-7, 58.5 * vo1 * (n1 * vi + vo1) * s / ((self.rc * n1) ** 2 * vi))
            return esreq

        esreq = steps234()
        if mended:
            esrstab = (5.6e-5 * (480000 * lp + vi) * n1 / ((n1 * vi + vo1) * self.ctot))
            ratio = esrstab / esreq
        else:  # the ratio as first written: farads per ohm
            ratio = (n1 * vi + vo1) * self.ctot / ((480000 * lp + vi) * n1 * esreq)
        self.ratio = ratio
        self.esreq_first = esreq
        if ratio < 1:
            self.esr = [e * ratio for e in self.esr]
            steps234()
        if self.adj:
            self.r2 = 2000.0
            self.r1 = (vo1 / VREF - 1) * 2000
        self.snubber = self.snubber_needed()
        if self.snubber:
            self.vclamp = self.vsw_off + 7.5
            self.cs = self.ipk ** 2 * self.lleak / (self.vclamp ** 2 - self.vsw_off ** 2)
            vr = 0.5 * (self.vclamp + self.vsw_off - self.vinmax)
            self.rs = vr * vr * 3.84e-5 / (self.ipk ** 2 * self.lleak)
            self.p_rs = vr * vr / self.rs
        else:
            self.vclamp = self.cs = self.rs = self.p_rs = 0.0

    # --- parts from the shipped catalogues
    def parts(self):
        p = {}
        for i in range(self.k):
            v = abs(self.vout[i])
            nums, ids = search("cap.cmp", [("ge", int_(1.2 * v + 1), 0), ("ge", self.cout[i], 0),
                                           ("ge", self.isec[i], 0), ("le", self.esr[i], 0)])
            p["Cout%d" % (i + 1)] = (nums[1], nums[3], nums[0], ids)
            vr = 1.2 * ((self.vinmax + 7.5) * self.n[i] + v)
            nums, ids = search("fast.cmp" if self.fast[i] else "schottky.cmp",
                               [("ge", vr, 0), ("ge", 2 * self.ilmax[i], 0)])
            p["Diode%d" % (i + 1)] = (nums[1], nums[0], ids, vr)
        for name, c in (("Cin", 47e-6), ("Cin2", 1e-6), ("Cc", self.cc)):
            nums, ids = search("capgen.cmp", [("ge", c, 0)])
            p[name] = (nums[0], int_(1.4 * self.vinmax + 1))
        if self.adj:
            for name, r in (("R1", self.r1), ("R2", self.r2)):
                nums, ids = search("res.cmp", [("ge", r, 0), ("le", 1, 0)])
                p[name] = (nums[0], ids)
        nums, ids = search("rc.cmp", [("le", self.rc, 0), ("le", 5, 0)])
        p["Rc"] = (nums[0], ids)
        if self.snubber:
            nums, ids = search("rc.cmp", [("le", self.rs, 0), ("le", 5, 0)])
            p["Rs"] = (nums[0], ids)
            nums, ids = search("capgen.cmp", [("ge", self.cs, 0)])
            p["Cs"] = (nums[0],)
        self.p = p
        return p


# ------------------------------------------------------------ loop model

class Loop:
    def __init__(self, d, rc, cc, lpt, couts, esrs):
        doff = 1 - d.dmax
        self.doff = doff
        self.rp = 1 / sum(n * n / (abs(v) / i) for n, v, i in zip(d.n, d.vout, d.ilmax))
        self.cp = sum(n * n * c for n, c in zip(d.n, couts))
        self.tau = max([0.0] + [c * e for c, e in zip(couts, esrs)])
        self.m = 480000 * lpt / d.vinmin + 1
        self.kk = 2 * lpt * 52000 / self.rp
        self.dx = (doff * doff * self.m * doff / (self.kk * d.dmax) + 1) * d.dmax
        self.w_esr = 1 / self.tau
        self.w_rhp = doff * doff * self.rp / (d.dmax * lpt)
        self.w_p1 = (1 + self.dx) / (self.cp * self.rp)
        self.w_p2 = 104000 / (self.m * doff)
        self.k = 0.006175 * rc * self.rp * doff * d.n[0] / (d.vout[0] * 0.08 * (1 + self.dx))
        self.rc, self.cc = rc, cc

    def gain(self, w):
        s = 1j * w
        return self.k * (1 + s / self.w_esr) * (1 - s / self.w_rhp) * (1 + s * self.rc * self.cc) / (
            (1 + s / self.w_p1) * (1 + s / self.w_p2) * (s * self.rc * self.cc))

    def crossover(self):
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


def loop_of(d):
    """The loop with the parts the shipped catalogues give."""
    couts = [d.p["Cout%d" % (i + 1)][0] for i in range(d.k)]
    esrs = [d.p["Cout%d" % (i + 1)][1] or d.esr[i] for i in range(d.k)]
    return Loop(d, d.p["Rc"][0], d.p["Cc"][0], d.lp, couts, esrs)


# ------------------------------------------------------- junction temperature

def junction(d, theta, tamax):
    lpt = d.lp
    dd = d.vs1 / ((d.vinmin - 0.8) * d.n[0] + d.vs1)
    iav = d.ieq / (1 - dd)
    kdrive = max(0.0125, (0.125 * iav + 1) * 0.0111)
    vsw = 18400 * math.sqrt(0.01 * iav * lpt) + d.vinmax + d.vout[0] / d.n[0]
    psw = (0.001 * vsw + (vsw - 35) ** 2 * 2.34e-5) * iav
    t = tamax
    while True:
        ron = max(((t - 27) * 0.002114 + 1) * 0.18, 0.169)
        rsat = min(((t - 27) * 0.004141 + 1) * 0.08, 0.091)
        kd = max(((t - 27) * 0.00437 + 1) * kdrive, 0.0111)
        iq = ((t - 27) * 0.00147 + 1) * 0.0075
        p = iav ** 2 * ron * dd + iav * rsat * dd + iav * kd * d.vinmin * dd + iq * d.vinmin + psw
        tn = p * theta + tamax
        if abs(tn - t) < 0.25 or tn > 300:
            return tn
        t = tn


# ------------------------------------------------------------------ output

def show(title, pairs):
    print("--", title)
    for k, v in pairs:
        if isinstance(v, (list, tuple)):
            print("   %-24s %s" % (k, " ".join("%.12g" % x for x in v)))
        else:
            print("   %-24s %.12g" % (k, v))


def automatic_continuous(vinmin, vinmax, outputs, percent=0, **kw):
    d = Flyback(vinmin, vinmax, outputs, **kw)
    assert d.continuous_design(3.0)
    d.first = (d.nmin, d.nmax, d.n[0], d.lp)
    d.standard = d.standard_search()
    if not d.standard:
        assert d.continuous_design(2.8)
        d.lleak = 0.01 * (percent if percent != 0 else 2) * d.lp
    d.continuous = True
    return d


def report(title, d, loop=True, theta=55):
    show(title, [("Pout", d.pout), ("Nmin..Nmax", (getattr(d, "nmin", 0), getattr(d, "nmax", 0))), ("N", d.n),
                 ("Lp", d.lp), ("Lleak", d.lleak), ("Dmax", d.dmax), ("Ieq", d.ieq),
                 ("Vrefl", d.vrefl), ("Ipk", d.ipk), ("Iswmax", d.iswmax)])
    notes = d.operation()
    show("  operation", [("Pmin", d.pmin), ("N_sc", d.n_sc), ("Vf_sc", d.vf_sc)])
    print("   notes", notes)
    d.limit_values()
    show("  limits", [("Isec_pk", d.isec), ("ESR from ripple", d.esr_ripple),
                      ("ESReq", d.esreq_first), ("ratio", d.ratio), ("ESRmax", d.esr),
                      ("Rc", d.rc), ("C1 C2 C3", d.c123), ("Ctot", d.ctot), ("Cout", d.cout),
                      ("Cc", d.cc), ("snubber", d.snubber), ("Vsw_off", d.vsw_off),
                      ("Vclamp", d.vclamp), ("Rs", d.rs), ("Cs", d.cs), ("P_Rs", d.p_rs)])
    if d.adj:
        show("  divider", [("R1", d.r1), ("R2", d.r2)])
    print("   parts:")
    for k, v in d.parts().items():
        print("     ", k, v)
    for i in range(d.k):
        e = d.p["Cout%d" % (i + 1)][1]
        print("      ripple%d %.12g  '%s'" % (i + 1, d.isec[i] * e, eng(d.isec[i] * e)))
    if not loop:
        return
    lp = loop_of(d)
    show("  loop", [("Doff", lp.doff), ("Rp", lp.rp), ("Cp", lp.cp), ("tau_esr", lp.tau),
                    ("M", lp.m), ("K", lp.kk), ("Dx", lp.dx), ("w_esr", lp.w_esr),
                    ("w_rhp", lp.w_rhp), ("w_p1", lp.w_p1), ("w_p2", lp.w_p2),
                    ("dc gain", lp.k)])
    g = lp.gain(1e4)
    print("   gain at 1e4 rad/s: %.10g %+.10gj" % (g.real, g.imag))
    wc = lp.crossover()
    if wc is None:
        print("   no crossover")
    else:
        print("   crossover %.8f Hz '%s', margin %.8f '%s'" %
              (wc / (2 * math.pi), eng(wc / (2 * math.pi)), lp.margin(wc), eng(lp.margin(wc))))
    t = junction(d, theta, d.tamax)
    print("   tj at %g C/W: %.10g '%s'" % (theta, t, eng(t)))


def design_file_lines(d, tj_value):
    out = []
    for v in (d.vinmin, d.vinmax, d.tamax, d.tamin):
        out.append(real17(v))
    for i in range(d.k):
        out += [real17(d.vout[i]), real17(d.ilmax[i]), real17(d.vripple[i]),
                real17(d.ilmin[i]), "fast" if d.fast[i] else "schottky", real17(d.vf[i])]
    for i in range(d.k):
        out += [real17(d.n[i]), real17(d.cout[i]), real17(d.esr[i]), real17(d.isec[i])]
    out += [real17(x) for x in (47e-6, 1e-6, d.ieq, d.vrefl, d.pmin, d.pout, d.vf_sc, d.n_sc,
                                d.lleak, d.rc, d.cc)]
    if d.adj:
        out += [real17(d.r1), real17(d.r2)]
    out += [real17(x) for x in (d.rs, d.cs, d.ipk, d.vclamp, d.vsw_off, d.p_rs, d.lp,
                                d.iswmax, d.dmax)]
    out += ["FALSE", "TRUE" if d.continuous else "FALSE"]
    return out


def catalogue_survey():
    """Which common symmetric pairs find a catalogue transformer."""
    print("-- catalogue transformers for common symmetric pairs")
    for vin in ((10, 20), (18, 36), (4.5, 5.5), (9, 15), (20, 30)):
        for v in (5, 12, 15):
            for i in (0.05, 0.1, 0.2, 0.3, 0.5):
                d = Flyback(vin[0], vin[1], [(v, i, 0, False, 0), (-v, i, 0, False, 0)])
                if not d.continuous_design(3.0):
                    continue
                found = d.standard_search()
                nmin, nmax, lp = d.search_limits
                print("   %5.1f-%4.1f V  +-%2d V %.2f A: N %.4f..%.4f Lp %.0f uH -> %s" %
                      (vin[0], vin[1], v, i, nmin, nmax, lp * 1e6,
                       ("T1 N %g Lp %.4g uH Ipk %.3f A %s" %
                        (d.n[0], d.lp * 1e6, d.ipk, d.transformer[1])) if found else
                       "computed"))


def main():
    # The one-output example: 5 V / 1 A from 10 to 20 V, Schottky.
    ex = automatic_continuous(10, 20, [(5, 1, 0, False, 0)])
    show("one output, 5 V 1 A from 10-20 V: the 3.0 A design", [
        ("Vs1", ex.vs1), ("Nmin Nmax N1 Lp", ex.first)])
    report("... then the automatic continuous design at 2.8 A", ex)
    print("   design file body:")
    for line in design_file_lines(ex, 0):
        print("     ", line)

    # The leakage answers.
    print("-- leakage: automatic 0 ->", 0.02 * ex.lp, " 5 ->", 0.05 * ex.lp)

    # Discontinuous asked for the example.
    dd = Flyback(10, 20, [(5, 1, 0, False, 0)])
    failed = dd.discontinuous_design()
    show("one output, discontinuous asked", [("Nmin Nmax", (dd.dnmin, dd.dnmax)), ("N1", dd.n[0]),
                                             ("Dmax", dd.dmax), ("Lp", dd.lp), ("Ipk", dd.ipk)])
    print("   failed:", failed)
    dd.continuous = False
    dd.lleak = 0.02 * dd.lp
    report("   ... its limit values and parts", dd)

    # A discontinuous design that holds: 5 V 0.2 A from 10-20 V.
    d2 = Flyback(10, 20, [(5, 0.2, 0.01, False, 0)])
    assert d2.continuous_design(3.0)
    failed = d2.discontinuous_design()
    d2.continuous = False
    d2.lleak = 0.02 * d2.lp
    show("5 V 0.2 A discontinuous", [("Nmin Nmax", (d2.dnmin, d2.dnmax))])
    print("   failed:", failed)
    report("   ...", d2)

    # A discontinuous request that exceeds the duty cycle: 5 V 1 A from 4-6 V.
    d3 = Flyback(4, 6, [(5, 1, 0, False, 0)])
    ok3 = d3.continuous_design(3.0)
    f3 = d3.discontinuous_design()
    show("5 V 1 A from 4-6 V, discontinuous asked", [("N1", d3.n[0]), ("Dmax", d3.dmax)])
    print("   continuous 3.0 feasible:", ok3, " failed:", f3)
    print("   continuous 2.8 feasible:", d3.continuous_design(2.8))

    # Two outputs, the symmetric pair +15/-15 V 0.2 A from 10-20 V.
    sym = automatic_continuous(10, 20, [(15, 0.2, 0.02, False, 0), (-15, 0.2, 0.02, False, 0)])
    print("-- +-15 V 0.2 A from 10-20 V: standard transformer", sym.standard,
          sym.transformer, "search limits", sym.search_limits)
    report("   with the catalogue part", sym)

    # +15/-12: never searched.
    asym = Flyback(10, 20, [(15, 0.2, 0, False, 0), (-12, 0.2, 0, False, 0)])
    asym.continuous_design(3.0)
    print("-- +15/-12: searched?", asym.standard_search(), "N", asym.n)

    # Two outputs with a snubber: 12 V 0.3 A and -5 V 0.1 A from 18-36 V.
    two = automatic_continuous(18, 36, [(12, 0.3, 0.03, False, 0), (-5, 0.1, 0.01, True, 0)])
    report("12 V 0.3 A and -5 V 0.1 A fast from 18-36 V", two)
    print("   design file body:")
    for line in design_file_lines(two, 0):
        print("     ", line)

    # Three outputs (one negative): 5 V 0.5 A, 12 V 0.1 A, -12 V 0.1 A from 10-20 V.
    three = automatic_continuous(10, 20, [(5, 0.5, 0.05, False, 0), (12, 0.1, 0.01, False, 0),
                                          (-12, 0.1, 0.01, False, 0)])
    report("5 V 0.5 A, 12 V 0.1 A, -12 V 0.1 A from 10-20 V", three)
    print("   design file body:")
    for line in design_file_lines(three, 0):
        print("     ", line)

    # The engineer's own transformer: 100 uH, N1 0.5, leakage 1 uH.
    man = Flyback(10, 20, [(5, 1, 0, False, 0)])
    failed = man.manual(100e-6, 0.5, 1e-6)
    show("own transformer 100 uH N1 0.5 leakage 1u", [("Lcrit", man.lcrit), ("Dmax", man.dmax),
                                                     ("Ipk", man.ipk)])
    print("   continuous", man.continuous, "failed", failed)
    man2 = Flyback(10, 20, [(5, 1, 0, False, 0)])
    failed = man2.manual(10e-6, 0.5, 0)
    show("own transformer 10 uH N1 0.5", [("Lcrit", man2.lcrit), ("Dmax", man2.dmax),
                                          ("Ipk", man2.ipk), ("Lleak", man2.lleak)])
    print("   continuous", man2.continuous, "failed", failed)
    man3 = Flyback(10, 20, [(5, 1, 0, False, 0)])
    failed = man3.manual(100e-6, 0.1, 0)
    show("own transformer 100 uH N1 0.1", [("Dmax", man3.dmax), ("Ipk", man3.ipk),
                                           ("Vrefl", man3.vrefl)])
    print("   continuous", man3.continuous, "failed", failed)

    # The ESR tightening as first written: its ratio for these designs.
    print("-- the ratio as first written (farads per ohm):")
    for title, args in (
            ("5 V 1 A", (10, 20, [(5, 1, 0, False, 0)])),
            ("+-15 V", (10, 20, [(15, 0.2, 0.02, False, 0), (-15, 0.2, 0.02, False, 0)])),
            ("12/-5", (18, 36, [(12, 0.3, 0.03, False, 0), (-5, 0.1, 0.01, True, 0)])),
            ("5/12/-12", (10, 20, [(5, 0.5, 0.05, False, 0), (12, 0.1, 0.01, False, 0),
                                   (-12, 0.1, 0.01, False, 0)]))):
        d = automatic_continuous(*args)
        d.limit_values(mended=False)
        old = d.ratio
        d.limit_values(mended=True)
        print("   %-10s first written %.4g, mended %.4g" % (title, old, d.ratio))

    # A tight ESR: the mended ratio below 1.
    tight = automatic_continuous(10, 20, [(5, 1, 0, False, 0.2)])
    report("5 V 1 A with a 0.2 V ripple allowance", tight, loop=False)

    cases_for_the_design_tests()
    edits()
    program_designs()
    catalogue_survey()


def cases_for_the_design_tests():
    print("-- 5 V 3.45 A from 10-20 V: 3.0 A feasible, 2.8 A not")
    d = Flyback(10, 20, [(5, 3.45, 0, False, 0)])
    print("   3.0:", d.continuous_design(3.0), (d.nmin, d.nmax), " 2.8:",
          d.continuous_design(2.8), (d.nmin, d.nmax))
    d = Flyback(10, 20, [(5, 5, 0, False, 0)])
    print("-- 5 V 5 A: 3.0 feasible?", d.continuous_design(3.0), (d.nmin, d.nmax))

    q = automatic_continuous(10, 11, [(5, 1, 0.1, False, 0)])
    print("-- 5 V 1 A (0.1 A min) from 10-11 V: notes", q.operation(), "Pmin", q.pmin,
          "N", q.n, "Lp", q.lp)

    m = Flyback(10, 20, [(5, 1, 0, False, 0)])
    failed = m.manual(100e-6, 5, 0)
    print("-- own transformer 100 uH N1 5: continuous", m.continuous, "Ipk %.10g" % m.ipk,
          "Dmax %.10g" % m.dmax, failed)

    # A catalogue part whose peak current is beyond the switch.
    d = Flyback(10, 20, [(15, 0.3, 0, False, 0), (-15, 0.3, 0, False, 0)])
    d.continuous_design(2.8)
    d.n = [2.7, 2.7]
    d.lp = 95e-6
    d.reflected()
    d.dmax = d.cont_duty()
    ipk = d.ieq / ((1 - d.dmax) * 0.95) + d.dmax * 10 / (2 * d.lp * 52000)
    print("-- +-15 V 0.3 A: range %.6g..%.6g Lp %.6g; a part N 2.7 Lp 95 uH gives Ipk %.6g" %
          (d.nmin, d.nmax, d.lp if False else 95e-6, ipk))
    d = Flyback(10, 20, [(15, 0.3, 0, False, 0), (-15, 0.3, 0, False, 0)])
    d.continuous_design(2.8)
    print("   the design's own range %.10g..%.10g Lp %.10g" % (d.nmin, d.nmax, d.lp))

    # The ESR tightening with a primary current twenty times the design's.
    t = automatic_continuous(10, 20, [(5, 1, 0, False, 0)])
    t.ieq *= 20
    t.limit_values()
    show("the example with Ieq x 20 (the stability rule the stricter)", [
        ("ratio", t.ratio), ("ESR from ripple", t.esr_ripple), ("ESRmax", t.esr), ("Rc", t.rc),
        ("Ctot", t.ctot), ("Cout", t.cout), ("Cc", t.cc)])

    # Leakage of 5 % for the example: the clamp from the leakage.
    lk = automatic_continuous(10, 20, [(5, 1, 0, False, 0)], percent=5)
    lk.limit_values()
    show("the example with 5 % leakage", [("Lleak", lk.lleak), ("Vsw_off", lk.vsw_off),
                                          ("snubber", lk.snubber), ("Vclamp", lk.vclamp),
                                          ("Rs", lk.rs), ("Cs", lk.cs), ("P_Rs", lk.p_rs)])




def eng7(x):
    """write_eng: the number in 7 columns with 2 decimals and its prefix, by
    the first range that holds it."""
    a = abs(x)
    for lower, scale, prefix in ((999990, 1e-6, " M"), (999.99, 1e-3, " k"), (0.09999, 1, " "),
                                 (0.00099999, 1e3, " m"), (9.9999e-7, 1e6, " u"),
                                 (9.9999e-10, 1e9, " n")):
        if a >= lower or (lower == 0.09999 and x == 0):
            return "%7.2f%s" % (x * scale, prefix)
    return "%7.2f p" % (x * 1e12)


def item(name, rel, value, unit=""):
    text = value if isinstance(value, str) else eng7(value) + unit
    return ("%8s %s %s" % (name, rel, text)).rstrip()


def screen_rows(d):
    """The three columns as the screen shows them after the parts are picked."""
    ins = [item("Vinmin", "=", d.vinmin, "V"), item("Vinmax", "=", d.vinmax, "V"),
           item("Tamax", "=", d.tamax, "C"), item("Tamin", "=", d.tamin, "C")]
    for i in range(d.k):
        k = str(i + 1)
        ins += [item("Vout" + k, "=", d.vout[i], "V"), item("Ilmax" + k, "=", d.ilmax[i], "A"),
                item("Ilmin" + k, "=", d.ilmin[i], "A"),
                item("Diode" + k, "=", "Fast" if d.fast[i] else "Schottky"),
                item("Vripple" + k, "=", d.vripple[i], "V")]
    lim = [item("Rc", "<", d.rc, "Ohm"), item("Cc", ">", d.cc, "F")]
    lim += [item("Cout%d" % (i + 1), ">", d.cout[i], "F") for i in range(d.k)]
    lim += [item("ESRmax%d" % (i + 1), "<", d.esr[i], "Ohm") for i in range(d.k)]
    lim += [item("Lp", ">" if d.continuous else "<", d.lp, "H"),
            item("Mode", "=", "Continuous" if d.continuous else "Discontinuous")]
    lim += [item("N%d" % (i + 1), "=", d.n[i]) for i in range(d.k)]
    lim += [item("Lp leakage", "=", d.lleak, "H")]
    if d.snubber:
        lim += [item("Rs", "<", d.rs, "Ohm"), item("Cs", ">", d.cs, "F")]
    lim += [item("Iswpeak", "=", d.ipk, "A")]
    lim += [item("Vripple%d" % (i + 1), "=", d.isec[i] * d.p["Cout%d" % (i + 1)][1], "V")
            for i in range(d.k)]
    comp = []
    for i in range(d.k):
        c = d.p["Cout%d" % (i + 1)]
        comp.append(item("Cout%d" % (i + 1), "=", c[0], "F"))
        comp.append(item("Diode%d" % (i + 1), "=", d.p["Diode%d" % (i + 1)][0], "A"))
    comp += [item("Cin", "=", d.p["Cin"][0], "F"), item("Cin2", "=", d.p["Cin2"][0], "F"),
             item("Cc", "=", d.p["Cc"][0], "F")]
    if d.adj:
        comp += [item("R1", "=", d.p["R1"][0], "Ohm"), item("R2", "=", d.p["R2"][0], "Ohm")]
    comp.append(item("Rc", "=", d.p["Rc"][0], "Ohm"))
    if d.snubber:
        comp += [item("Ds", "=", 100, "V"), item("Rs", "=", d.p["Rs"][0], "Ohm"),
                 item("Cs", "=", d.p["Cs"][0], "F")]
    return ins, lim, comp


def program_designs():
    """The designs of tests/e2e/flyback_test.cpp: their screen columns."""
    for title, args in (
            ("one output", (10, 20, [(5, 1, 0, False, 0)])),
            ("two outputs", (18, 36, [(12, 0.3, 0.03, False, 0), (-5, 0.1, 0.01, True, 0)])),
            ("three outputs", (10, 20, [(5, 0.5, 0.05, False, 0), (12, 0.1, 0.01, False, 0),
                                        (-12, 0.1, 0.01, False, 0)]))):
        d = automatic_continuous(*args)
        d.operation()
        d.limit_values()
        d.parts()
        print("-- screen columns,", title)
        for col in screen_rows(d):
            print("   {" + ", ".join('"%s"' % x for x in col) + "}")
        lp = loop_of(d)
        wc = lp.crossover()
        print("   result box: Crossover '%s' Phase margin '%s'" %
              (eng7(wc / (2 * math.pi)), eng7(lp.margin(wc))))
        t = junction(d, 55, d.tamax)
        print("   junction at 55 C/W: %.10g '%s'" % (t, eng7(t)))


def edits():
    """The component edits of the tests."""
    ex = automatic_continuous(10, 20, [(5, 1, 0, False, 0)])
    ex.operation()
    ex.limit_values()
    nums, ids = search("cap.cmp", [("ge", 7, 0), ("ge", 2.2e-3, 0), ("ge", ex.isec[0], 0),
                                   ("le", ex.esr[0], 0)])
    print("-- the example, Cout1 typed 2.2 mF: looked up again", nums, ids,
          "ripple %.10g" % (ex.isec[0] * nums[3]))
    print("   R2 typed 10 kOhm: R1 %.10g" % ((5 / VREF - 1) * 10000))
    ex.parts()
    for theta in (0, 35, 55, 1000):
        print("   tj at %g C/W: %.10g" % (theta, junction(ex, theta, 50)))
    # The loop when Cout1 has no ESR: the ESR limit stands in.
    lp = Loop(ex, ex.p["Rc"][0], ex.p["Cc"][0], ex.lp, [ex.p["Cout1"][0]], [ex.esr[0]])
    print("   w_esr with the ESR limit: %.10g" % lp.w_esr)


if __name__ == "__main__":
    main()
