# Imports a .glb into Blender, as a 3-D artist would, and reports what came in; renders it
# through the imported camera at the frames asked for.
#   blender -b --factory-startup --python blender_check.py -- SCENE.glb OUT_FOLDER FPS WxH FRAME...
# Prints one line "RESULT {json}": the objects by type, the animation's frame range and the
# pictures rendered (OUT_FOLDER/blender-FRAME.png).
import json
import math
import struct
import sys

import numpy

# Debian's numpy 1.24 dropped the alias Blender 3.4's glTF importer still uses.
numpy.bool = bool

import bpy

args = sys.argv[sys.argv.index("--") + 1:]
path, out, fps, size, frames = args[0], args[1], float(args[2]), args[3], [int(f) for f in args[4:]]
width, height = (int(v) for v in size.split("x"))

scene = bpy.context.scene
for thing in list(bpy.data.objects):
    bpy.data.objects.remove(thing)
# glTF seconds become frames at the scene's rate: set it before importing.
scene.render.fps = round(fps)
scene.render.fps_base = round(fps) / fps
bpy.ops.import_scene.gltf(filepath=path)


def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    length = struct.unpack_from("<I", data, 12)[0]
    document = json.loads(data[20:20 + length])
    binary = data[20 + length + 8:] if len(data) > 20 + length else b""
    return document, binary


def floats(document, binary, accessor):
    a = document["accessors"][accessor]
    view = document["bufferViews"][a["bufferView"]]
    start = view.get("byteOffset", 0) + a.get("byteOffset", 0)
    return struct.unpack_from("<%df" % a["count"], binary, start)


# Blender 3.4 does not read KHR_animation_pointer: the camera's zoom is applied here from the
# file's own samples, the way a reader that knows the extension would.
document, binary = read_glb(path)
zoom = None
for animation in document.get("animations", []):
    for channel in animation["channels"]:
        pointer = channel["target"].get("extensions", {}).get("KHR_animation_pointer")
        if pointer and pointer["pointer"].endswith("/perspective/yfov"):
            sampler = animation["samplers"][channel["sampler"]]
            zoom = (floats(document, binary, sampler["input"]),
                    floats(document, binary, sampler["output"]))

camera = next(o for o in scene.objects if o.type == "CAMERA")
if zoom:
    for time, yfov in zip(*zoom):
        camera.data.angle_y = yfov
        camera.data.keyframe_insert("lens", frame=time * fps)
    for curve in camera.data.animation_data.action.fcurves:
        for point in curve.keyframe_points:
            point.interpolation = "LINEAR"

start, end = math.inf, -math.inf
for thing in scene.objects:
    if thing.animation_data and thing.animation_data.action:
        first, last = thing.animation_data.action.frame_range
        start, end = min(start, first), max(end, last)

# Flat texture colours through the imported camera, on black, as the monitor draws.
scene.camera = camera
scene.render.engine = "BLENDER_WORKBENCH"
scene.display.shading.light = "FLAT"
scene.display.shading.color_type = "TEXTURE"
scene.view_settings.view_transform = "Standard"
scene.world.color = (0, 0, 0)
scene.render.resolution_x, scene.render.resolution_y = width, height
scene.render.resolution_percentage = 100
scene.render.film_transparent = False
scene.render.image_settings.file_format = "PNG"
scene.render.image_settings.color_mode = "RGB"
rendered = []
for frame in frames:
    scene.frame_set(frame)
    scene.render.filepath = "%s/blender-%d.png" % (out, frame)
    bpy.ops.render.render(write_still=True)
    rendered.append(scene.render.filepath)

kinds = {}
for thing in scene.objects:
    kinds[thing.type] = kinds.get(thing.type, 0) + 1
print("RESULT " + json.dumps({"objects": kinds, "names": sorted(o.name for o in scene.objects),
                              "frames": [start, end], "pictures": rendered}))
