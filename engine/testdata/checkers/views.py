"""What the options ask of a workbook's view state, checked on facts that
each format's reader extracts the same way:

book:  {"active": int (as stored), "first": int, "sheets": [sheet, ...]}
sheet: {"name", "kind": worksheet|chartsheet|dialogsheet|macrosheet|module,
        "state": visible|hidden|veryHidden, "view": None or view}
view:  {"selected": bool, "view": normal|pageBreakPreview|pageLayout,
        "zoom": int, "remembered": {view name: int or None},
        "top": (col, row), "pane": None or {"frozen", "xs", "ys", "topLeft",
        "active"}, "selections": {pane: (active cell, ranges)}}
The view is that of the first window; cells are 1-based (column, row) and
panes are numbered 0 bottom-right, 1 top-right, 2 bottom-left, 3 top-left."""

VIEW_NAMES = {"normal": "normal", "pagebreak": "pageBreakPreview", "pagelayout": "pageLayout"}
TOP_LEFT = 3
A1_SELECTION = ((1, 1), (((1, 1), (1, 1)),))
DEFAULT_VIEW = {"selected": False, "view": "normal", "zoom": 100, "remembered": {}, "top": (1, 1),
                "pane": None, "selections": {}}


def active(book):
    """Excel repairs an active tab out of range to the first sheet."""
    return book["active"] if 0 <= book["active"] < len(book["sheets"]) else 0


def in_range(zoom):
    return 10 <= zoom <= 400


def shown_zoom(zoom):
    """A zoom out of range shows as 100."""
    return zoom if in_range(zoom) else 100


def in_sheet(cell):
    col, row = cell
    return 1 <= col <= 16384 and 1 <= row <= 1048576


def first_sheet(book):
    """The first worksheet; without one, the first visible sheet, as a person
    opening the workbook sees it."""
    sheets = book["sheets"]
    return next((i for i, s in enumerate(sheets) if s["kind"] == "worksheet"),
                next(i for i, s in enumerate(sheets) if s["state"] == "visible"))


def view_of(sheet):
    return sheet["view"] or DEFAULT_VIEW


def remembered(view):
    """The zoom each view remembers; 0 = never set, however the file says it."""
    return {k: view["remembered"].get(k) or 0 for k in VIEW_NAMES.values()}


def check_views(options, before, after, problem):
    shape = [(s["name"], s["kind"], s["state"]) for s in before["sheets"]]
    if shape != [(s["name"], s["kind"], s["state"]) for s in after["sheets"]]:
        problem("the sheets, their kinds or their visibility changed")
        return
    if options.sheet == "first":
        expected = first_sheet(before)
    else:
        expected = active(before)
    if after["sheets"][expected]["state"] != "visible":
        expected = next(i for i, s in enumerate(after["sheets"]) if s["state"] == "visible")
    if after["active"] != expected:
        problem(f"active sheet {after['active']}, expected {expected}")
    if after["first"] > after["active"]:
        problem("the first tab shown is past the active sheet")
    selected = [i for i, s in enumerate(after["sheets"]) if view_of(s)["selected"]]
    if selected != [expected]:
        problem(f"selected tabs {selected}, expected only {expected}")

    for old, new in zip(before["sheets"], after["sheets"]):
        o, n = view_of(old), view_of(new)
        if new["kind"] != "worksheet":
            # The walk never activates other sheets: only their tab changes.
            keep = ("view", "top", "pane", "selections")
            if {k: o[k] for k in keep} != {k: n[k] for k in keep}:
                problem(f"{new['name']}: the view of a {new['kind']} changed")
            continue
        check_sheet(options, new["name"], o, n, problem)


def check_sheet(options, name, o, n, problem):
    want_view = o["view"] if options.view == "unchanged" else VIEW_NAMES[options.view]
    if n["view"] != want_view:
        problem(f"{name}: view {n['view']}, expected {want_view}")
    want_zoom = shown_zoom(o["zoom"]) if options.zoom == "unchanged" else int(options.zoom)
    if n["zoom"] != want_zoom:
        problem(f"{name}: zoom {n['zoom']}, expected {want_zoom}")
    if (n["view"], n["zoom"]) == (o["view"], o["zoom"]):
        # Nothing to remember anew: what the file remembered stays, but for
        # the current view's zoom stored out of range, written anew.
        was, now = remembered(o), remembered(n)
        if not (was[n["view"]] == 0 or in_range(was[n["view"]])) and now[n["view"]] in (0, n["zoom"]):
            was[n["view"]] = now[n["view"]]
        if now != was:
            problem(f"{name}: remembered zooms changed: {remembered(o)} -> {remembered(n)}")
    elif n["remembered"].get(n["view"]) not in (None, 0, n["zoom"]):
        problem(f"{name}: remembered zoom {n['remembered'][n['view']]} of the current view differs from {n['zoom']}")
    if options.cell == "unchanged":
        for key in ("top", "pane", "selections"):
            if o[key] != n[key]:
                problem(f"{name}: {key} changed: {o[key]} -> {n[key]}")
        return
    pane = n["pane"]
    frozen = pane is not None and pane["frozen"]
    if not frozen and n["top"] != (1, 1):
        problem(f"{name}: top-left cell {n['top']}, expected A1")
    if frozen:
        # Stored outside the sheet, it shows A1 and is written so.
        if n["top"] != (o["top"] if in_sheet(o["top"]) else (1, 1)):
            problem(f"{name}: the frozen view's own top-left cell moved")
        col, row = n["top"]
        xs, ys = int(pane["xs"]), int(pane["ys"])
        want = (col + xs if xs else 1, row + ys if ys else 1)
        if (pane["topLeft"] or (1, 1)) != want:
            problem(f"{name}: scrollable pane at {pane['topLeft']}, expected {want}")
    active_pane = pane["active"] if pane else TOP_LEFT
    # No selection stands for A1 in the top-left pane only; in another active
    # pane what Excel shows is not known, so A1 must be written.
    if n["selections"].get(active_pane, A1_SELECTION if active_pane == TOP_LEFT else None) != A1_SELECTION:
        problem(f"{name}: cursor {n['selections'].get(active_pane)}, expected A1")
