#!/usr/bin/env python3
"""Writes an automaton of the fsmwords count benchmark, from a fixed seed:

    make_count_automata.py FOLDER KIND STATES TRANSITIONS

KIND is one of:
  random: TRANSITIONS spread evenly over the STATES states (the first ones get one more when
          they do not divide), each to a uniformly random state with a one-letter label;
  ring:   state i leads to i + 1 and to i + 2, modulo STATES (TRANSITIONS is 2 x STATES), so
          that the states at depth d from 0 are d to 2d;
  chain:  state i leads to i + 1, the last to itself.
The file FOLDER/KIND-STATES-TRANSITIONS.aut2 is written unless it is there, and its path is
printed.
"""

import os
import random
import sys

SEED = 20261222


def random_lines(states, transitions):
    rng = random.Random(SEED + states * 7919 + transitions)
    letters = "abcdefghijklmnopqrstuvwxyz"
    per, extra = divmod(transitions, states)
    for s in range(states):
        pairs = per + (1 if s < extra else 0)
        yield str(s) + "".join(
            " (%d,%s)" % (rng.randrange(states), rng.choice(letters)) for _ in range(pairs))


def ring_lines(states, _):
    for s in range(states):
        yield "%d (%d,a) (%d,b)" % (s, (s + 1) % states, (s + 2) % states)


def chain_lines(states, _):
    for s in range(states):
        yield "%d (%d,a)" % (s, min(s + 1, states - 1))


KINDS = {"random": random_lines, "ring": ring_lines, "chain": chain_lines}


def main():
    folder, kind, states, transitions = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    path = os.path.join(folder, "%s-%d-%d.aut2" % (kind, states, transitions))
    if not os.path.exists(path):
        with open(path + ".part", "w") as out:
            out.write("%d\n" % states)
            for line in KINDS[kind](states, transitions):
                out.write(line + "\n")
        os.rename(path + ".part", path)
    print(path)


if __name__ == "__main__":
    main()
