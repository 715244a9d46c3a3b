"""TALMERO: gamma-ray skyshine doses by the integral line-beam method.

A case is built from keyword arguments or a dict with the names of the
program's JSON table (``title``, ``geometry``, ``air_density_g_cm3``,
``intermediate_distances``, ``gauss_order``, ``shield``, ``groups``), run by
the program's calculation engine, and gives its dose table as numpy arrays
named like the CSV table's columns::

    import talmero
    result = talmero.run(
        geometry={"kind": "silo", "Hs": 2, "Hd": -4, "R": 8, "Xd": 40},
        air_density_g_cm3=0.0012, intermediate_distances=4, gauss_order=8,
        groups=[{"emid_MeV": 1.25, "frequency": 1.0}])
    result["dose_rad_per_photon"]          # numpy array, one value per row
    pandas.DataFrame(result.to_dict())     # the table as a DataFrame

A value the program refuses raises ValueError with the program's message.
The coefficient files are found as the program finds them (the working
folder, the folder named by TALMERO_DATA, the installed data folder), or in
the folder given as ``data``. Cases are computed without the interpreter's
lock: threads run cases at once.
"""

import numbers
import os
import threading

import numpy

from . import _talmero

try:
    from ._installed import DATA_FROM_PACKAGE as _DATA_FROM_PACKAGE
except ImportError:
    from ._build_tree import DATA_FROM_PACKAGE as _DATA_FROM_PACKAGE

__all__ = ["Case", "Result", "Response", "run", "run_file", "load_response", "quantities",
           "response_models", "DEFAULT_RESPONSE"]

__version__ = _talmero.version
Response = _talmero.Response

#: The response model a case is computed with unless another is asked for.
DEFAULT_RESPONSE = "three-parameter"

# The geometry values of each kind, in the order of the problem data file's
# geometry record, and the kinds' codes.
_GEOMETRY_VALUES = {
    "silo": ("Hs", "Hd", "R", "Xd"),
    "wall": ("Hs", "Hd", "R", "Zd", "Xd"),
    "building": ("Hs", "Hd", "X1", "X2", "Y1", "Y2", "Yd", "Xd"),
}
_GEOMETRY_CODES = {"silo": 1, "wall": 2, "building": 3}
_SHIELD_CODES = {"none": 0, "water": 1, "concrete": 2, "iron": 3, "lead": 4}

_CASE_INPUTS = ("title", "geometry", "air_density_g_cm3", "intermediate_distances",
                "gauss_order", "shield", "groups", "quantity", "source_photons_per_hour")
# What a case of the JSON table holds besides its inputs; not inputs of a case.
_JSON_RESULT_KEYS = ("case", "collimation_sr", "rows")


def quantities():
    """The dose quantities: "air-dose", "h10", "effective-ap", "effective-iso"."""
    return list(_talmero.quantities())


def response_models():
    """The names of the line-beam response models ("three-parameter", ...)."""
    return list(_talmero.response_models())


def _installed_data_folder():
    if _DATA_FROM_PACKAGE is None:
        return ""
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, _DATA_FROM_PACKAGE))


def load_response(model=DEFAULT_RESPONSE, quantity="air-dose", data=None):
    """Loads the response model for the quantity from its coefficient files.

    The files are looked for in the working folder, then the folder named by
    TALMERO_DATA, then the installed data folder; with ``data`` in that folder
    only. For a quantity other than air dose, in the quantity's subfolder of
    each ("h10/", ...), as the program does. Raises FileNotFoundError naming
    every place tried, ValueError for an unknown model or quantity, and
    OSError or ValueError for a file that cannot be read.
    """
    folder = None if data is None else os.fspath(data)
    return _talmero.load_response(model, quantity, folder, _installed_data_folder())


_loaded_lock = threading.Lock()
_loaded = {}


def _response_for(response, quantity, data):
    """A Response as given, or the model of that name, loaded once for each
    place it would be found in (the working folder, TALMERO_DATA, data)."""
    if isinstance(response, Response):
        return response
    if not isinstance(response, str):
        raise TypeError("response must be a model name or a talmero.Response, not %r"
                        % type(response).__name__)
    folder = None if data is None else os.path.abspath(os.fspath(data))
    key = (response, quantity, folder, os.getcwd(), os.environ.get("TALMERO_DATA"))
    with _loaded_lock:
        loaded = _loaded.get(key)
    if loaded is None:
        loaded = load_response(response, quantity, folder)
        with _loaded_lock:
            loaded = _loaded.setdefault(key, loaded)
    return loaded


def _whole_number(name, value):
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        raise ValueError("%s must be a whole number, not %r" % (name, value))
    return int(value)


def _real(name, value):
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise ValueError("%s must be a number, not %r" % (name, value))
    return float(value)


def _unexpected(names):
    return TypeError("Case() got an unexpected keyword argument %r" % sorted(names)[0])


def _geometry_of(geometry, values):
    """The geometry as a dict: {"kind": ..., the kind's values}; from a dict
    (the JSON table's) or a kind (name or code) with the values as keywords."""
    if isinstance(geometry, dict):
        if values:
            raise _unexpected(values)
        if "kind" not in geometry:
            raise TypeError("the geometry dict needs its kind: silo, wall or building")
        kind = geometry["kind"]
        values = {k: v for k, v in geometry.items() if k != "kind"}
        in_dict = True
    else:
        kind = geometry
        in_dict = False
    if isinstance(kind, str):
        if kind not in _GEOMETRY_VALUES:
            raise ValueError('Geometry type "%s" is refused; it must be 1, 2 or 3 '
                             "(silo, wall or building)" % kind)
    else:
        code = _whole_number("Geometry type", kind)
        # A code that is no geometry is refused by the engine's checks, with
        # the program's message.
        kind = {c: n for n, c in _GEOMETRY_CODES.items()}.get(code, code)
    names = _GEOMETRY_VALUES.get(kind, ())
    unknown = set(values) - set(names)
    if unknown and names:
        if not in_dict:
            raise _unexpected(unknown)
        raise TypeError("the %s geometry has no value %s; its values are %s"
                        % (kind, ", ".join(sorted(unknown)), ", ".join(names)))
    missing = [n for n in names if n not in values]
    if missing:
        raise TypeError("the %s geometry needs %s" % (kind, ", ".join(missing)))
    out = {"kind": kind}
    for n in names:
        out[n] = _real(n, values[n])
    return out


def _shield_of(shield):
    if shield is None:
        return {"material": "none", "thickness_g_cm2": 0.0}
    if not isinstance(shield, dict):
        raise TypeError('shield must be a dict {"material": ..., "thickness_g_cm2": ...}')
    unknown = sorted(set(shield) - {"material", "thickness_g_cm2"})
    if unknown:
        raise TypeError("the shield has no value %s" % ", ".join(unknown))
    material = shield.get("material", "none")
    if isinstance(material, str):
        if material not in _SHIELD_CODES:
            raise ValueError('Shield material "%s" is refused; it must be 0, 1, 2, 3 or 4 '
                             "(none, water, concrete, iron or lead)" % material)
    else:
        material = _whole_number("Shield material", material)
    return {"material": material,
            "thickness_g_cm2": _real("thickness_g_cm2", shield.get("thickness_g_cm2", 0.0))}


def _groups_of(groups):
    out = []
    for k, group in enumerate(groups, start=1):
        if isinstance(group, dict):
            unknown = sorted(set(group) - {"emid_MeV", "frequency"})
            if unknown or "emid_MeV" not in group or "frequency" not in group:
                raise TypeError('group %d must be {"emid_MeV": ..., "frequency": ...}' % k)
            emid, frequency = group["emid_MeV"], group["frequency"]
        else:
            emid, frequency = group
        out.append({"emid_MeV": _real("emid_MeV", emid),
                    "frequency": _real("frequency", frequency)})
    return out


class Case:
    """One skyshine case, by the names of the program's JSON table.

    ``geometry`` is a dict with ``kind`` ("silo", "wall", "building") and the
    kind's values in metres (silo: Hs, Hd, R, Xd; wall: Hs, Hd, R, Zd, Xd;
    building: Hs, Hd, X1, X2, Y1, Y2, Yd, Xd), or the kind alone with the
    values as further keywords. ``groups`` is a list of {"emid_MeV",
    "frequency"} (or of pairs). ``shield`` is {"material": "none", "water",
    "concrete", "iron" or "lead" (or its code 0-4), "thickness_g_cm2"};
    without it, no shield. ``quantity`` and ``source_photons_per_hour`` are
    the run settings the case is run with unless run() is given others.
    Values are checked when the case is run, as the program checks them.
    """

    def __init__(self, geometry, air_density_g_cm3, intermediate_distances, gauss_order, groups,
                 shield=None, title="", quantity=None, source_photons_per_hour=None,
                 **geometry_values):
        if not isinstance(title, str):
            raise TypeError("title must be a str")
        self.title = title
        self.geometry = _geometry_of(geometry, geometry_values)
        self.air_density_g_cm3 = _real("air_density_g_cm3", air_density_g_cm3)
        self.intermediate_distances = _whole_number("intermediate_distances",
                                                    intermediate_distances)
        self.gauss_order = _whole_number("gauss_order", gauss_order)
        self.shield = _shield_of(shield)
        self.groups = _groups_of(groups)
        self.quantity = quantity
        self.source_photons_per_hour = (None if source_photons_per_hour is None else
                                        _real("source_photons_per_hour",
                                              source_photons_per_hour))

    @classmethod
    def from_dict(cls, d):
        """A case from a dict of its inputs, or from a case of the program's
        JSON table (its "inputs" are taken, its rows left)."""
        d = dict(d)
        if "inputs" in d:
            inputs = dict(d.pop("inputs"))
            for key in _JSON_RESULT_KEYS:
                d.pop(key, None)
            d.update(inputs)
        return cls(**d)

    def to_dict(self):
        """The case's inputs by the JSON table's names (from_dict takes it back)."""
        d = {"title": self.title, "geometry": dict(self.geometry),
             "air_density_g_cm3": self.air_density_g_cm3,
             "intermediate_distances": self.intermediate_distances,
             "gauss_order": self.gauss_order, "shield": dict(self.shield),
             "groups": [dict(g) for g in self.groups]}
        if self.quantity is not None:
            d["quantity"] = self.quantity
        if self.source_photons_per_hour is not None:
            d["source_photons_per_hour"] = self.source_photons_per_hour
        return d

    def run(self, **settings):
        """Computes the case; the settings are those of talmero.run()."""
        return run(self, **settings)

    def __repr__(self):
        return "talmero.Case(**%r)" % (self.to_dict(),)


class Result:
    """The dose table of a case and what it was computed with.

    ``columns`` holds the table as numpy arrays named and ordered like the
    CSV table's columns (``row``, ``x_m`` for the wall and building,
    ``distance_m``, ``mass_distance_g_cm2``, ``dose_rad_per_photon``,
    ``dose_R_per_photon`` and, for the silo, ``dose_R_m2_per_sr``; for another
    quantity one column named after it, Sv per source photon; with an
    activity the rate per hour; ``warnings`` the row's warnings joined by
    ";"), at full double precision.
    """

    def __init__(self, case, computed):
        self.case = case
        self.columns = dict(computed["columns"])
        self.columns["warnings"] = numpy.array(self.columns["warnings"], dtype=object)
        self.collimation_sr = computed["collimation_sr"]
        self.quantity = computed["quantity"]
        self.response_model = computed["response_model"]
        self.response_report_line = computed["response_report_line"]
        self.polar_order = computed["polar_order"]
        self.azimuth_order = computed["azimuth_order"]

    def __getitem__(self, name):
        return self.columns[name]

    def __len__(self):
        return len(self.columns["row"])

    def to_dict(self):
        """The table as a dict of columns, as pandas.DataFrame takes it."""
        return dict(self.columns)

    def to_dataframe(self):
        """The table as a pandas DataFrame (pandas needed)."""
        import pandas
        return pandas.DataFrame(self.to_dict())

    def __repr__(self):
        return "<talmero.Result %r: %d rows of %s>" % (self.case.title, len(self), self.quantity)


def _case_of(case, inputs):
    if case is None:
        return Case(**inputs)
    if inputs:
        raise TypeError("a case is given: no further inputs (%s)" % ", ".join(sorted(inputs)))
    if isinstance(case, Case):
        return case
    if isinstance(case, dict):
        return Case.from_dict(case)
    raise TypeError("case must be a talmero.Case or a dict, not %r" % type(case).__name__)


def _compute(case, quantity, response, data, photons):
    quantity = quantity or case.quantity or "air-dose"
    if photons is None:
        photons = case.source_photons_per_hour
    model = _response_for(response, quantity, data)
    return _compute_with(case, quantity, model, photons)


def _compute_with(case, quantity, model, photons):
    g = case.geometry
    kind = g["kind"]
    computed = _talmero.compute(
        case.title, _GEOMETRY_CODES.get(kind, kind) if isinstance(kind, str) else kind,
        [g[n] for n in _GEOMETRY_VALUES.get(kind, ())], case.air_density_g_cm3,
        case.intermediate_distances,
        _SHIELD_CODES.get(case.shield["material"], case.shield["material"]),
        case.shield["thickness_g_cm2"], case.gauss_order,
        [group["emid_MeV"] for group in case.groups],
        [group["frequency"] for group in case.groups], model, quantity,
        None if photons is None else float(photons))
    return Result(case, computed)


def run(case=None, *, quantity=None, response=DEFAULT_RESPONSE, data=None,
        source_photons_per_hour=None, **inputs):
    """Computes one case: a Case, a dict of its inputs, or the inputs as keywords.

    ``quantity``: "air-dose" (the default: rad and R per source photon),
    "h10", "effective-ap" or "effective-iso" (Sv per source photon).
    ``response``: the model's name (talmero.response_models()) or a loaded
    talmero.Response. ``data``: the folder of the coefficient files (else
    they are found as the program finds them). ``source_photons_per_hour``:
    adds the dose rate per hour (Gy/h for air dose, Sv/h otherwise).
    Raises ValueError with the program's message for a refused value.
    """
    return _compute(_case_of(case, inputs), quantity, response, data, source_photons_per_hour)


def run_file(path, *, quantity=None, response=DEFAULT_RESPONSE, data=None,
             source_photons_per_hour=None):
    """Computes every case of a problem data file, read by the program's own
    reader; returns their Results in order. No report file is written.

    Bad data raises ValueError with the program's error line ("Error in data
    file FILE, case N: ..."); a file that cannot be opened raises OSError.
    """
    path = os.fspath(path)
    cases = _talmero.read_problem_file(path)
    quantity = quantity or "air-dose"
    model = _response_for(response, quantity, data) if cases else None
    results = []
    for number, inputs in enumerate(cases, start=1):
        try:
            results.append(_compute_with(Case.from_dict(inputs), quantity, model,
                                         source_photons_per_hour))
        except ValueError as refused:
            raise ValueError("Error in data file %s, case %d: %s." % (path, number, refused)) \
                from None
    return results
