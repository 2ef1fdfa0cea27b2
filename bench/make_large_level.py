#!/usr/bin/env python3
"""Writes bench/large-level: the shipped pack with level 19 on a 100 x 100 field of 2,000 crops,
and 1,000 farmers the benchmark puts beside them. Play it with

    tillwright-farm --headless --benchmark --content bench/large-level --level 19
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "large-level")
SIDE = 100
COLUMNS = range(1, SIDE, 4)  # crops in every fourth column: 25 columns
CROP_ROWS = range(10, 90)    # 80 rows: 2,000 crops
WORKER_ROWS = range(10, 50)  # a farmer left of the first 40 crops of each column: 1,000

with open(os.path.join(HERE, "..", "content", "scenes", "field", "level_19.json")) as f:
    shipped = json.load(f)
level = {
    "LevelID": 19,
    "LevelData": shipped["LevelData"],
    "grid": {"size": [SIDE, SIDE]},
    "objects": [{"kind": "resource", "data": "field/resources/crop", "level": 3, "cell": [x, y]}
                for y in CROP_ROWS for x in COLUMNS],
    "spawnCells": [[0, 0], [1, 0], [2, 0], [3, 0]],
    "looks": shipped["looks"],
}
plan = {"workers": {"data": "field/workers/farmer_1", "cells": [[x - 1, y] for y in WORKER_ROWS for x in COLUMNS]}}

os.makedirs(os.path.join(OUT, "scenes", "field"), exist_ok=True)
with open(os.path.join(OUT, "scenes", "field", "level_19.json"), "w") as f:
    f.write(json.dumps(level, separators=(",", ":")) + "\n")
with open(os.path.join(OUT, "pack.json"), "w") as f:
    f.write(json.dumps({"base": "../../content"}) + "\n")
with open(os.path.join(OUT, "benchmark.json"), "w") as f:
    f.write(json.dumps(plan, separators=(",", ":")) + "\n")
