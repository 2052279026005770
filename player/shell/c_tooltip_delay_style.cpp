#include "shell/c_tooltip_delay_style.h"

int c_tooltip_delay_style::styleHint(StyleHint hint, const QStyleOption* option,
                                     const QWidget* widget, QStyleHintReturn* returned) const {
  switch (hint) {
    case SH_ToolTip_WakeUpDelay:
      return automatic_delay_ms;
    case SH_ToolTip_FallAsleepDelay:
      return automatic_delay_ms / 5;
    default:
      return QProxyStyle::styleHint(hint, option, widget, returned);
  }
}
