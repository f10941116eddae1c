; Bump pass, vertex part: light and eye directions in tangent space for one point light.
; In:  v0 position, v3 normal N, v7 texture set 0, v9 tangent T.
;      c16-c19 world * view * projection, transposed.
;      c32 light position in object space, c33.x 1 / light range (in object units),
;      c35 eye position in object space.
; Out: oT0 colour/normal map coordinates, oT1 light direction and oT2 eye direction (tangent
;      space, normalised by the cube map), oT3 position relative to the light in range units.
vs.1.1
m4x4 oPos, v0, c16
mov oT0.xy, v7

; B = T x N. Only one input register may be read per instruction, so N goes through r1.
mov r1, v3
mul r0.xyz, v9.yzx, r1.zxy
mad r0.xyz, -r1.yzx, v9.zxy, r0

; L = light - position
sub r2.xyz, c32, v0
dp3 oT1.x, r0, r2           ; B.L
dp3 oT1.y, v9, r2           ; T.L
dp3 oT1.z, r1, r2           ; N.L
mul oT3.xyz, r2, c33.x      ; L in units of the light's range

; V = eye - position
sub r3.xyz, c35, v0
dp3 oT2.x, r0, r3           ; B.V
dp3 oT2.y, v9, r3           ; T.V
dp3 oT2.z, r1, r3           ; N.V
