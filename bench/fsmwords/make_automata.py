#!/usr/bin/env python3
"""Writes the automata of the fsmwords benchmark, from a fixed seed, into a folder:

    make_automata.py FOLDER

Besides the files it writes FOLDER/workloads.tsv, one workload a line: what it does, the file,
n, the start state, the end states (blank-separated), and whether the plain walk can finish it
in reasonable time ("plain" or "-").
"""

import os
import random
import sys

SEED = 20240611


def write(folder, name, lines):
    path = os.path.join(folder, name)
    with open(path, "w") as out:
        out.write("\n".join(lines))
        out.write("\n")
    return path


def small(rng, folder):
    """Three automata of 20 states with 3 transitions each and one-letter labels."""
    states, per = 20, 3
    letter = lambda: chr(ord("a") + rng.randrange(26))
    even = list(range(0, states, 2))

    # The first pair of every state leads to an end state, so every state can finish in any
    # number of transitions.
    lines = [str(states)]
    for s in range(states):
        pairs = [(2 * rng.randrange(states // 2), letter())]
        pairs += [(rng.randrange(states), letter()) for _ in range(per - 1)]
        lines.append(str(s) + "".join(" (%d,%s)" % p for p in pairs))
    finish = write(folder, "every-state-finishes.aut2", lines)

    # States 0 to 4 are the end states and each leads to one of them; states 5 to 19 lead only
    # among themselves, so none of them can reach an end state.
    live = 5
    lines = [str(states)]
    for s in range(states):
        dead = s >= live
        pairs = []
        for t in range(per):
            if dead:
                target = live + rng.randrange(states - live)
            elif t == 0:
                target = rng.randrange(live)
            else:
                target = rng.randrange(states)
            pairs.append((target, letter()))
        lines.append(str(s) + "".join(" (%d,%s)" % p for p in pairs))
    dead_ends = write(folder, "fifteen-dead-ends.aut2", lines)

    # Every transition changes the parity of the state, so an odd number of them never leads
    # from the even start to an even end state.
    lines = [str(states)]
    for s in range(states):
        pairs = [(2 * rng.randrange(states // 2) + (1 if s % 2 == 0 else 0), letter())
                 for _ in range(per)]
        lines.append(str(s) + "".join(" (%d,%s)" % p for p in pairs))
    parity = write(folder, "parity.aut2", lines)

    ends = " ".join(map(str, even))
    return [
        ("20 states, every state can finish, n = 12", finish, 12, 0, ends, "plain"),
        ("20 states, every state can finish, n = 15 (output-heavy)", finish, 15, 0, ends,
         "plain"),
        ("20 states, 15 of them dead ends, n = 12", dead_ends, 12, 0, "0 1 2 3 4", "plain"),
        ("20 states, no word of length 25", parity, 25, 0, ends, "-"),
    ]


def chain(folder):
    n = 200000
    lines = [str(n)] + ["%d (%d,a)" % (i, i + 1) for i in range(n - 1)]
    lines.append("%d (%d,a)" % (n - 1, n - 1))
    path = write(folder, "chain.aut2", lines)
    return [
        ("chain of 200000 states, no word, n = 1000", path, 1000, 0, str(n - 1), "plain"),
        ("chain of 200000 states, no word, n = 10000", path, 10000, 0, str(n - 1), "plain"),
    ]


def prime_cycles(folder):
    """State 0 leads into nine cycles of the prime lengths 2 to 23; each cycle's first state
    ends a word, so a word of length n runs through the cycles whose length divides n - 1."""
    primes = [2, 3, 5, 7, 11, 13, 17, 19, 23]
    firsts, lines = [], []
    state = 1
    for index, p in enumerate(primes):
        firsts.append(state)
        letter = chr(ord("a") + index)
        for k in range(p):
            lines.append("%d (%d,%s)" % (state + k, state + (k + 1) % p, letter))
        state += p
    head = "0" + "".join(" (%d,%s)" % (f, chr(ord("a") + i)) for i, f in enumerate(firsts))
    path = write(folder, "prime-cycles.aut2", [str(state), head] + lines)
    return [("nine prime cycles, 2 words of 4e6 letters, n = 4000000", path, 4000000, 0,
             " ".join(map(str, firsts)), "plain")]


def ring(folder):
    n = 1000000
    lines = [str(n)] + ["%d (%d,a)" % (i, (i + 1) % n) for i in range(n)]
    path = write(folder, "ring.aut2", lines)
    # Two ways on from each state: the states at depth d are d to 2d, and no path of 16000
    # transitions from 0 reaches 500000.
    lines = [str(n)] + ["%d (%d,a) (%d,b)" % (i, (i + 1) % n, (i + 2) % n) for i in range(n)]
    wide = write(folder, "ring-two-ways.aut2", lines)
    return [
        ("ring of 1e6 states, one word, n = 128", path, 128, 0, "128", "plain"),
        ("ring of 1e6 states, two ways on, no word, n = 4000", wide, 4000, 0, "500000", "-"),
        ("ring of 1e6 states, two ways on, no word, n = 16000", wide, 16000, 0, "500000", "-"),
    ]


def random_automaton(rng, states, label):
    targets = [[rng.randrange(states) for _ in range(3)] for _ in range(states)]
    labels = [[label() for _ in range(3)] for _ in range(states)]
    return targets, labels


def reaches_end(targets, start, ends, n):
    """Whether some path of exactly n transitions from start ends on an end state."""
    here = {start}
    for _ in range(n):
        here = {t for s in here for t in targets[s]}
    return bool(here & ends)


def large(rng, folder):
    states = 100000
    letter = lambda: chr(ord("a") + rng.randrange(26))
    targets, labels = random_automaton(rng, states, letter)
    ends = set(rng.sample(range(states), 10))
    start = next(s for s in range(states) if not reaches_end(targets, s, ends, 8))
    lines = [str(states)] + [
        str(s) + "".join(" (%d,%s)" % (targets[s][t], labels[s][t]) for t in range(3))
        for s in range(states)
    ]
    path = write(folder, "random-1e5.aut2", lines)

    letters = "abcdefghijklmnopqrstuvwxyz"
    long_label = lambda: "".join(rng.choices(letters, k=rng.randrange(20, 64)))
    long_targets, long_labels = random_automaton(rng, states, long_label)
    long_ends = set(rng.sample(range(states), 10))
    long_lines = [str(states)] + [
        str(s) + "".join(" (%d,%s)" % (long_targets[s][t], long_labels[s][t]) for t in range(3))
        for s in range(states)
    ]
    long_path = write(folder, "random-1e5-long-labels.aut2", long_lines)
    end_list = " ".join(map(str, sorted(ends)))
    return [
        ("1e5 random states, 10 end states, no word, n = 8", path, 8, start, end_list, "plain"),
        ("1e5 random states, 10 end states, n = 22 (output-heavy)", path, 22, start, end_list,
         "-"),
        ("1e5 random states, labels of 20 to 63 letters, n = 19 (output-heavy)", long_path, 19, 0,
         " ".join(map(str, sorted(long_ends))), "-"),
    ]


def huge_length(folder):
    path = write(folder, "swap.aut2", ["2", "0 (1,a)", "1 (0,b)"])
    return [("2 states, no word of length 2^31 - 1", path, 2147483647, 0, "0", "-")]


def dead_loops(folder):
    """A path of 100 states that ends in a loop on its last, the end state, and from each of its
    states a way into 1000 states that lead only among themselves, two ways each: the one word
    of each length stands beside 2^n paths that never finish, met again and again."""
    rng = random.Random(SEED + 1)  # of its own, so that the automata above stay as they were
    chain, dead = 100, 1000
    lines = [str(chain + dead)]
    for s in range(chain):
        target = s + 1 if s + 1 < chain else s
        lines.append("%d (%d,a) (%d,b)" % (s, target, chain + rng.randrange(dead)))
    for s in range(chain, chain + dead):
        lines.append("%d (%d,c) (%d,d)" % (s, chain + rng.randrange(dead),
                                           chain + rng.randrange(dead)))
    path = write(folder, "dead-loops.aut2", lines)
    return [("a path beside 1000 states that never finish, one word, n = 200", path, 200, 0,
             str(chain - 1), "-")]


def main():
    folder = sys.argv[1]
    rng = random.Random(SEED)
    workloads = small(rng, folder) + chain(folder) + prime_cycles(folder) + ring(folder)
    workloads += large(rng, folder) + huge_length(folder) + dead_loops(folder)
    with open(os.path.join(folder, "workloads.tsv"), "w") as out:
        for work in workloads:
            out.write("\t".join(map(str, work)) + "\n")


if __name__ == "__main__":
    main()
