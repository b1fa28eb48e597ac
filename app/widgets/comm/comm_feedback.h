#pragma once
// The communication consoles' role gates.

// Whether to offer push features: the signed-in role is exactly "admin" or "sub_admin".
bool commCanPush();
// Whether to offer e-mail features: "admin", "sub_admin" or "content_manager".
bool commCanMail();
