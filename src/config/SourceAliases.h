// Source aliases: the names panels show for the engineering sources.
#pragma once

class CSourceAliases {
public:
    // Rebuilds the source name list from the current aliases; run at the issue
    // rate so that renamed sources reach the panels.
    static void refreshSourceNameList();
};
