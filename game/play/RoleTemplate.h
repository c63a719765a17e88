#pragma once
// The owl that stands by the launcher: a figure of parts with its five clips, registered as the
// template "Prefabs/Role".

void RegisterRoleTemplate();
