#include "light_look.h"

#include <QApplication>
#include <QStyle>
#include <array>

namespace {

struct RoleColours {
    QPalette::ColorRole role;
    QRgb normal;  // active and inactive windows alike
    QRgb disabled;
};

// The palette that Qt gives a desktop without a theme of its own: the face
// colour #efefef, black text on white boxes.
constexpr std::array kLightColours{
    RoleColours{QPalette::WindowText, 0xff000000, 0xffbebebe},
    RoleColours{QPalette::Button, 0xffefefef, 0xffefefef},
    RoleColours{QPalette::Light, 0xffffffff, 0xffffffff},
    RoleColours{QPalette::Midlight, 0xffcacaca, 0xffcacaca},
    RoleColours{QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
    RoleColours{QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
    RoleColours{QPalette::Text, 0xff000000, 0xffbebebe},
    RoleColours{QPalette::BrightText, 0xffffffff, 0xffffffff},
    RoleColours{QPalette::ButtonText, 0xff000000, 0xffbebebe},
    RoleColours{QPalette::Base, 0xffffffff, 0xffefefef},
    RoleColours{QPalette::Window, 0xffefefef, 0xffefefef},
    RoleColours{QPalette::Shadow, 0xff767676, 0xffb1b1b1},
    RoleColours{QPalette::Highlight, 0xff308cc6, 0xff919191},
    RoleColours{QPalette::HighlightedText, 0xffffffff, 0xffffffff},
    RoleColours{QPalette::Link, 0xff0000ff, 0xff0000ff},
    RoleColours{QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
    RoleColours{QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
    RoleColours{QPalette::NoRole, 0xff000000, 0xff000000},
    RoleColours{QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
    RoleColours{QPalette::ToolTipText, 0xff000000, 0xff000000},
    RoleColours{QPalette::PlaceholderText, 0x80000000, 0x80000000},
};
static_assert(kLightColours.size() == QPalette::NColorRoles, "every colour role has its colours");

}  // namespace

QPalette lightPalette() {
    QPalette palette;
    for (const RoleColours& colours : kLightColours) {
        const QColor normal = QColor::fromRgba(colours.normal);
        palette.setColor(QPalette::Active, colours.role, normal);
        palette.setColor(QPalette::Inactive, colours.role, normal);
        palette.setColor(QPalette::Disabled, colours.role, QColor::fromRgba(colours.disabled));
    }
    return palette;
}

void useLightLook() {
    // The style first: setting one brings back the desktop's palettes for
    // single classes of widgets, which the application palette then replaces.
    QApplication::setStyle(u"Fusion"_qs);
    QApplication::setPalette(lightPalette());
}
