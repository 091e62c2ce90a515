"""The game's colours, in one place so every piece of art agrees."""

from svgkit import mix, OUTLINE

# Lanes 0..3 = left, down, up, right.
LANE_NAMES = ["left", "down", "up", "right"]
LANES = ["#ff3d9a", "#19c3ff", "#7ee23a", "#ffb319"]  # magenta, sky, lime, amber
# Rotation of the up-pointing arrow for each lane (degrees, clockwise).
LANE_ROT = [-90, 180, 0, 90]


def opponent(c):
    """The opponent's version of a lane colour: the same hue, dimmer and duskier."""
    return mix(mix(c, "#8a86a8", 0.35), OUTLINE, 0.18)


# Interface
UI_BG = "#2a2150"        # deep indigo panels
UI_BG_LIGHT = "#3d3170"
UI_CREAM = "#fff6e4"
UI_PRIMARY = "#ff8a1f"   # the main call to action
UI_SECONDARY = "#29b6f6"
UI_GOOD = "#42d77d"
UI_DANGER = "#ff4d6a"
UI_GOLD = "#ffcc33"
UI_GREY = "#8f86b3"

REST = "#3b3358"         # resting receptors

# Health bar: the opponent's share fills from the left, the player's shows through it.
HEALTH_OP = "#ff4d6a"
HEALTH_ME = "#42d77d"
