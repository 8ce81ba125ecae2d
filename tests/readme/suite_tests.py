"""Prints the tests of ctest's --show-only=json-v1 listing (on standard input), one a line:
name, the program it runs, the names of the environment variables it sets and its labels,
separated by tabs (the last two each separated by spaces)."""
import json
import sys

for test in json.load(sys.stdin)["tests"]:
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    environment = [entry.split("=", 1)[0] for entry in properties.get("ENVIRONMENT", [])]
    command = test.get("command") or [""]
    print("\t".join([test["name"], command[0], " ".join(environment),
                     " ".join(properties.get("LABELS", []))]))
