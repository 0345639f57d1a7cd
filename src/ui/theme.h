#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

namespace nuvra {

// The program's single light theme: colour-role name to '#RRGGBB'. The "gold" roles are the accent
// role and carry the same blues as the "blue" roles.
inline const QHash<QString, QString> T = {
    {QStringLiteral("bg"), QStringLiteral("#F0F4F8")},
    {QStringLiteral("bg2"), QStringLiteral("#E8EEF4")},
    {QStringLiteral("surface"), QStringLiteral("#FFFFFF")},
    {QStringLiteral("surface2"), QStringLiteral("#F7FAFC")},
    {QStringLiteral("border"), QStringLiteral("#E2E8F0")},
    {QStringLiteral("border2"), QStringLiteral("#CBD5E0")},
    {QStringLiteral("gold"), QStringLiteral("#2563EB")},
    {QStringLiteral("gold_light"), QStringLiteral("#3B82F6")},
    {QStringLiteral("gold_dim"), QStringLiteral("#DBEAFE")},
    {QStringLiteral("blue"), QStringLiteral("#2563EB")},
    {QStringLiteral("blue_light"), QStringLiteral("#3B82F6")},
    {QStringLiteral("blue_dim"), QStringLiteral("#DBEAFE")},
    {QStringLiteral("green"), QStringLiteral("#059669")},
    {QStringLiteral("green_light"), QStringLiteral("#10B981")},
    {QStringLiteral("red"), QStringLiteral("#DC2626")},
    {QStringLiteral("red_light"), QStringLiteral("#EF4444")},
    {QStringLiteral("purple"), QStringLiteral("#7C3AED")},
    {QStringLiteral("purple_light"), QStringLiteral("#8B5CF6")},
    {QStringLiteral("orange"), QStringLiteral("#EA580C")},
    {QStringLiteral("orange_light"), QStringLiteral("#F97316")},
    {QStringLiteral("cyan"), QStringLiteral("#0891B2")},
    {QStringLiteral("cyan_light"), QStringLiteral("#22D3EE")},
    {QStringLiteral("text"), QStringLiteral("#1A202C")},
    {QStringLiteral("text2"), QStringLiteral("#374151")},
    {QStringLiteral("text3"), QStringLiteral("#6B7280")},
    {QStringLiteral("white"), QStringLiteral("#FFFFFF")},
    {QStringLiteral("sidebar_bg"), QStringLiteral("#1E293B")},
    {QStringLiteral("sidebar_active"), QStringLiteral("#DBEAFE")},
    {QStringLiteral("sidebar_hover"), QStringLiteral("#334155")},
    {QStringLiteral("sidebar_text"), QStringLiteral("#CBD5E1")},
    {QStringLiteral("header_bg"), QStringLiteral("#1E293B")},
    {QStringLiteral("tint_ok"), QStringLiteral("#FFFFFF")},
    {QStringLiteral("kpi_green"), QStringLiteral("#DCFCE7")},
    {QStringLiteral("kpi_blue"), QStringLiteral("#DBEAFE")},
    {QStringLiteral("kpi_gold"), QStringLiteral("#FEF3C7")},
    {QStringLiteral("kpi_red"), QStringLiteral("#FEE2E2")},
};

// Family of all text, and of figures.
inline const QString FONT_FAMILY = QStringLiteral("Sakkal Majalla");
inline const QString FONT_FAMILY_NUM = QStringLiteral("Segoe UI");

// The family followed by the installed families that stand in for it on machines without it
// (Debian has neither 'Sakkal Majalla' nor 'Segoe UI'): an Arabic-capable Noto family, then DejaVu Sans.
QStringList font_families(const QString& family);

// A font of `family` with its stand-ins, at a point size and weight.
QFont theme_font(const QString& family, int point_size, QFont::Weight weight = QFont::Normal);

// The sized fonts: page header titles, section titles, body labels, small captions, the KPI figure.
QFont FH1();
QFont FH2();
QFont FB();
QFont FSM();
QFont FN();

}  // namespace nuvra
