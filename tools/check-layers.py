#!/usr/bin/env python3
"""Prints the program's layer table and fails when a file reaches upward.

A file under Application/ may include headers of its own layer and lower
ones only, and only the application object (layer 7) may call wxGetApp().
A test under tests/<subsystem>/ may include headers of its own layer group
(the library its binary links) and lower ones only. The layers come from
cmake/Layers.cmake, the table the build uses.
Exit status: 0 when nothing reaches upward, 1 otherwise.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
APP_CALL = re.compile(r'\bwxGetApp\s*\(|\bCPlumetra\b')
SOURCE_ENDINGS = ('.h', '.cpp')


def read_layers():
    """{folder: layer} and {folder: group} from cmake/Layers.cmake."""
    text = open(os.path.join(ROOT, 'cmake', 'Layers.cmake')).read()
    layers = {}
    for number, folders in re.findall(r'set\(PLUMETRA_LAYER_(\d+)\s+([^)]*)\)', text):
        for folder in folders.split():
            layers[folder] = int(number)
    groups = {}
    for group, members in re.findall(r'set\(PLUMETRA_GROUP_(\w+)\s+([^)]*)\)', text):
        for member in members.split():
            numbers = re.findall(r'PLUMETRA_LAYER_(\d+)', member)
            for folder, layer in layers.items():
                if numbers and layer == int(numbers[0]):
                    groups[folder] = group
    order = re.search(r'set\(PLUMETRA_LAYER_GROUPS\s+([^)]*)\)', text).group(1).split()
    return layers, groups, order


def includes(path):
    with open(path, errors='replace') as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), line
            elif APP_CALL.search(line.split('//')[0]):
                yield number, None, line


def target_folder(include, folder_of_file, app_dir):
    if '/' in include:
        return include.split('/')[0]
    if os.path.exists(os.path.join(app_dir, folder_of_file, include)):
        return folder_of_file
    return None


def main():
    layers, groups, order = read_layers()
    app_dir = os.path.join(ROOT, 'Application')
    problems = []

    for folder in sorted(layers, key=lambda f: (layers[f], f)):
        directory = os.path.join(app_dir, folder)
        if not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(directory, name)
            for number, include, line in includes(path):
                where = f'Application/{folder}/{name}:{number}'
                if include is None:
                    if layers[folder] < 7:
                        problems.append(f'{where}: reaches the application object: {line.strip()}')
                    continue
                target = target_folder(include, folder, app_dir)
                if target in layers and layers[target] > layers[folder]:
                    problems.append(f'{where}: layer {layers[folder]} ({folder}) includes "{include}"'
                                    f' of layer {layers[target]} ({target})')

    tests_dir = os.path.join(ROOT, 'tests')
    rank = {group: index for index, group in enumerate(order)}
    for folder in sorted(os.listdir(tests_dir)):
        directory = os.path.join(tests_dir, folder)
        if folder not in groups or not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            for number, include, line in includes(os.path.join(directory, name)):
                where = f'tests/{folder}/{name}:{number}'
                if include is None:
                    if rank[groups[folder]] < rank['interface']:
                        problems.append(f'{where}: reaches the application object: {line.strip()}')
                    continue
                target = include.split('/')[0] if '/' in include else None
                if target in groups and rank[groups[target]] > rank[groups[folder]]:
                    problems.append(f'{where}: a test of the {groups[folder]} library includes "{include}"'
                                    f' of the {groups[target]} library')

    print('Layers (a folder includes its own layer and lower ones only):')
    for layer in sorted(set(layers.values())):
        folders = sorted(f for f in layers if layers[f] == layer)
        group = groups[folders[0]]
        print(f'  {layer}  {" ".join(folders):<40} library plumetra_{group}')
    if problems:
        print(f'\n{len(problems)} upward reference(s):')
        for problem in problems:
            print('  ' + problem)
        return 1
    print('\nNo file reaches upward.')
    return 0


if __name__ == '__main__':
    sys.exit(main())
