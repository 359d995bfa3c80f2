#!/usr/bin/env python3
"""A whole game through the runner, from the guided start on a fresh store to the game over
and a new game: a greedy player places every piece; the first continue offer is taken
(video earned), the second one first meets a video that fails to load and is then taken,
the third one is declined. Every move checks that the counters on screen end on the
numbers of the game. Shots go to shots/full-LANG-*.png (or the folder in QUORVEL_SHOTS).

usage: play_full_game.py [LANG] [RUNNER]   (LANG 0 en, 1 ar, 2 hi, 3 fr)"""
import json, os, random, subprocess, sys

LANG = int(sys.argv[1]) if len(sys.argv) > 1 else 0
RUNNER = sys.argv[2] if len(sys.argv) > 2 else 'build/tools/sim/quorvel-sim'
OUT = os.environ.get('QUORVEL_SHOTS', 'shots')
os.makedirs(OUT, exist_ok=True)
proc = subprocess.Popen([RUNNER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1,
                        env=dict(os.environ, SDL_VIDEODRIVER='offscreen'))
problems = []


def run(cmd):
    proc.stdin.write(cmd + '\n')
    proc.stdin.flush()
    reply = json.loads(proc.stdout.readline())
    if not reply.get('ok'):
        problems.append((cmd, reply.get('error')))
    return reply


def shot(name):
    run(f'screenshot {OUT}/full-{LANG}-{name}.png')


def group(grid, k):
    seen, todo = {k}, [k]
    while todo:
        i, j = divmod(todo.pop(), 5)
        for a, b in ((i + 1, j), (i - 1, j), (i, j + 1), (i, j - 1)):
            q = a * 5 + b
            if 0 <= a < 5 and 0 <= b < 5 and q not in seen and grid[q] == grid[k]:
                seen.add(q)
                todo.append(q)
    return seen


def resolve(grid, k):
    score = 0
    while grid[k] and len(group(grid, k)) >= 3:
        g = group(grid, k)
        score += grid[k] * len(g)
        for q in g - {k}:
            grid[q] = 0
        if grid[k] == 7:
            i, j = divmod(k, 5)
            for a in range(max(0, i - 1), min(5, i + 2)):
                for b in range(max(0, j - 1), min(5, j + 2)):
                    grid[a * 5 + b] = 0
        else:
            grid[k] += 1
    return score


def choose(grid, tray):
    """(i, j, upright) of the placement that scores most and leaves most room."""
    best = None
    for k in range(25):
        i, j = divmod(k, 5)
        shapes = [(k, None)] if len(tray) == 1 else [(k, (i, j + 1)), (k, (i + 1, j))]
        for first, other in shapes:
            g = list(grid)
            if g[first] or (other and (other[0] > 4 or other[1] > 4 or g[other[0] * 5 + other[1]])):
                continue
            g[first] = tray[0]
            score = 0
            if other:
                second = other[0] * 5 + other[1]
                g[second] = tray[1]
                low, high = (first, second) if tray[0] < tray[1] else (second, first)
                score = resolve(g, low) + resolve(g, high)
            else:
                score = resolve(g, first)
            value = 3 * score + g.count(0) + random.random()
            if best is None or value > best[0]:
                best = (value, i, j, other is not None and other[0] == i + 1)
    return best[1:] if best else None


random.seed(LANG)
run(f'lang {LANG}')
run('seed 99')
run('scene 2')
run('wait 1.2')
for i, j in ((2, 2), (3, 2), (2, 3)):  # the guided moves
    run(f'drop {i} {j}')
    run('wait 1.6')
run('turn')
run('drop 1 2')
run('wait 2.5')
shot('guided-done')
offers = moves = 0
while moves < 400:
    board, state = run('board'), run('state')
    active = state['active']
    if 'dialogNewScore' in active:
        run('press btnNewScoreOk')
        run('wait 0.6')
    elif 'dialogContinue' in active:
        offers += 1
        shot(f'offer{offers}')
        if offers == 2:
            run('ad load-fail')
            run('press btnContinueButton')
            run('wait 4.5')
            if 'dialogContinue' not in run('state')['active']:
                problems.append(('a failed video closed the offer', offers))
            shot('offer-video-failed')
        if offers <= 2:
            run('ad earn')
            run('press btnContinueButton')
            run('wait 4.5')
            shot(f'continued{offers}')
        else:
            run('press btnNoThanks')
            run('wait 2.5')
    elif 'dialogLose' in active:
        shot('game-over')
        break
    elif board['resolving'] or not board['tray']:
        run('wait 0.5')
    elif active:
        problems.append(('dialog left open', active))
        run('back')
    else:
        run('wait 0.7')  # the counters count up to the numbers of the game
        texts = run('state')['texts']
        for label, key in (('txvScoreCount', 'score'), ('txvCoinCount', 'coins'), ('txvTopScoreCount', 'best')):
            if texts.get(label) != str(board[key]):
                problems.append((f'move {moves}', label, texts.get(label), board[key]))
        move = choose(board['grid'], board['tray'])
        if move is None:
            problems.append(('no move with room left', board['grid']))
            break
        i, j, upright = move
        if upright:
            run('turn')
        if not run(f'drop {i} {j}').get('placed'):
            problems.append(('drop refused', i, j, board['tray'], board['grid']))
        moves += 1
run('press btnNewGame')
run('wait 1.5')
board = run('board')
shot('new-game')
if any(board['grid']) or board['score'] != 0 or not board['tray']:
    problems.append(('new game', board))
run('quit')
print(json.dumps({'language': LANG, 'moves': moves, 'offers': offers, 'problems': problems}))
sys.exit(1 if problems or offers != 3 else 0)
