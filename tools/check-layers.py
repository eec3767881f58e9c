#!/usr/bin/env python3
"""Prints the program's layer table and fails when a file reaches upward.

A file under Application/ may include headers of its own layer and lower
ones only, and only the application object (layer 7) may call wxGetApp().
A test under tests/<subsystem>/ may include headers of its own layer group
(the library its binary links) and lower ones only. The layers come from
cmake/Layers.cmake, the table the build uses.
The folders must not include each other in a circle either, whatever their
layers: folders of one layer may include each other, so the layer check alone
lets a cycle between them through. Each cycle is printed with the includes
that close it.
No program file (a .h or .cpp under Application/) may be longer than
MAX_LINES lines, as wc -l counts them: each longer one is printed with its
length.
Exit status: 0 when nothing reaches upward, no folders form a cycle other
than the known ones (KNOWN_CYCLES) and no program file is too long, 1
otherwise.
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


def source_files(directory):
    """The sources of a folder and of its subfolders, in a steady order."""
    for parent, subfolders, names in os.walk(directory):
        subfolders.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.join(parent, name)


def target_folder(include, folder_of_file, app_dir):
    if '/' in include:
        return include.split('/')[0]
    if os.path.exists(os.path.join(app_dir, folder_of_file, include)):
        return folder_of_file
    return None


# Past this many lines a program file is split by concern.
MAX_LINES = 1000


def long_files(app_dir):
    """[(path from the root, lines)] of the program files over MAX_LINES
    lines, in a steady order."""
    found = []
    for path in source_files(app_dir):
        with open(path, 'rb') as source:
            lines = source.read().count(b'\n')
        if lines > MAX_LINES:
            found.append((os.path.relpath(path, ROOT), lines))
    return found


# Cycles that are known and not yet ended: printed, but they do not fail the
# check. Each entry is the exact set of folders of one cycle, so a new cycle,
# or one of these taking in another folder, still fails. Remove an entry once
# its cycle is ended.
KNOWN_CYCLES = []


def folder_includes(app_dir, layers):
    """{(from folder, to folder): ['file:line -> header', ...]} over every file
    of each folder, its subfolders included."""
    edges = {}
    for folder in sorted(layers):
        for path in source_files(os.path.join(app_dir, folder)):
            for number, include, _ in includes(path):
                if include is None:
                    continue
                target = target_folder(include, folder, app_dir)
                if target in layers and target != folder:
                    where = os.path.relpath(path, ROOT)
                    edges.setdefault((folder, target), []).append(f'{where}:{number} -> {include}')
    return edges


def folder_cycles(folders, edges):
    """The strongly connected components of more than one folder, each sorted,
    in a stable order (Tarjan's algorithm, iterative)."""
    successors = {folder: sorted(b for (a, b) in edges if a == folder) for folder in folders}
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    for root in sorted(folders):
        if root in index:
            continue
        work = [(root, iter(successors[root]))]
        index[root] = low[root] = len(index)
        stack.append(root)
        on_stack.add(root)
        while work:
            folder, pending = work[-1]
            step = next(pending, None)
            if step is not None:
                if step not in index:
                    index[step] = low[step] = len(index)
                    stack.append(step)
                    on_stack.add(step)
                    work.append((step, iter(successors[step])))
                elif step in on_stack:
                    low[folder] = min(low[folder], index[step])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[folder])
            if low[folder] == index[folder]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == folder:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return sorted(found)


def main():
    layers, groups, order = read_layers()
    app_dir = os.path.join(ROOT, 'Application')
    problems = []

    for folder in sorted(layers, key=lambda f: (layers[f], f)):
        directory = os.path.join(app_dir, folder)
        if not os.path.isdir(directory):
            continue
        for path in source_files(directory):
            for number, include, line in includes(path):
                where = f'{os.path.relpath(path, ROOT)}:{number}'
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

    edges = folder_includes(app_dir, layers)
    cycles = folder_cycles(layers, edges)

    print('Layers (a folder includes its own layer and lower ones only):')
    for layer in sorted(set(layers.values())):
        folders = sorted(f for f in layers if layers[f] == layer)
        group = groups[folders[0]]
        print(f'  {layer}  {" ".join(folders):<40} library plumetra_{group}')
    failed = False
    if problems:
        print(f'\n{len(problems)} upward reference(s):')
        for problem in problems:
            print('  ' + problem)
        failed = True
    else:
        print('\nNo file reaches upward.')
    if cycles:
        new = [component for component in cycles if set(component) not in KNOWN_CYCLES]
        print(f'\n{len(cycles)} folder cycle(s), {len(new)} of them new:')
        for component in cycles:
            known = ' (known, not yet ended)' if set(component) in KNOWN_CYCLES else ''
            print(f'  {" <-> ".join(component)}{known}:')
            for (source, target), lines in sorted(edges.items()):
                if source in component and target in component:
                    print(f'    {source} -> {target} ({len(lines)})')
                    for line in lines:
                        print('      ' + line)
        failed = failed or bool(new)
    else:
        print('No folders include each other in a cycle.')
    too_long = long_files(app_dir)
    if too_long:
        print(f'\n{len(too_long)} program file(s) over {MAX_LINES:,} lines (split each by concern):')
        for where, lines in too_long:
            print(f'  {where}: {lines:,} lines')
        failed = True
    else:
        print(f'No program file is over {MAX_LINES:,} lines.')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
