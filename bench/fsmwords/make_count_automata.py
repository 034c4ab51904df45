#!/usr/bin/env python3
"""Writes the random automata of the fsmwords count benchmark, from a fixed seed:

    make_count_automata.py FOLDER STATES TRANSITIONS

FOLDER/random-STATES-TRANSITIONS.aut2 gets STATES states and TRANSITIONS transitions, spread
evenly over the states (the first ones get one more when they do not divide), each to a
uniformly random state with a one-letter label. Its path is printed.
"""

import os
import random
import sys

SEED = 20261222


def main():
    folder, states, transitions = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(SEED + states * 7919 + transitions)
    letters = "abcdefghijklmnopqrstuvwxyz"
    per, extra = divmod(transitions, states)
    path = os.path.join(folder, "random-%d-%d.aut2" % (states, transitions))
    with open(path, "w") as out:
        out.write("%d\n" % states)
        for s in range(states):
            pairs = per + (1 if s < extra else 0)
            out.write(str(s))
            for _ in range(pairs):
                out.write(" (%d,%s)" % (rng.randrange(states), rng.choice(letters)))
            out.write("\n")
    print(path)


if __name__ == "__main__":
    main()
